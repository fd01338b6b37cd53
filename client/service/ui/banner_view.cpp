/*
 * Builds a web view whose page has its own rules and no way to the system browser, and ties a
 * one-shot timer to the page's load signals.
 */
#include "client/service/ui/banner_view.h"

#include <QTimer>
#include <memory>

#include "client/service/ui/service_web_page.h"

namespace brimvale {

QWebEngineView* NewBannerView(QWidget* parent, const std::string& serviceUrl,
                              std::chrono::milliseconds loadDeadline) {
  auto* view = new QWebEngineView(parent);
  auto rules = std::make_shared<ServiceWebRules>();
  rules->Trust(QString::fromStdString(serviceUrl));
  auto* page = new ServiceWebPage(std::move(rules), {}, view);
  view->setPage(page);
  // As the page's child, the timer goes when the page does.
  auto* deadline = new QTimer(page);
  deadline->setSingleShot(true);
  deadline->setInterval(loadDeadline);
  // Starting a running timer begins its interval again, so a new load gets the full deadline.
  QObject::connect(page, &QWebEnginePage::loadStarted, deadline, qOverload<>(&QTimer::start));
  QObject::connect(page, &QWebEnginePage::loadFinished, deadline, &QTimer::stop);
  QObject::connect(deadline, &QTimer::timeout, page,
                   [page] { page->triggerAction(QWebEnginePage::Stop); });
  return view;
}

}  // namespace brimvale
