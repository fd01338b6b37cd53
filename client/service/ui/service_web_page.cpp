#include "client/service/ui/service_web_page.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>
#include <utility>

#include "client/service/ui/service_request_interceptor.h"

namespace brimvale {
namespace {

// Stands in for a window a page asked for: its first navigation is shown in the page that
// asked when it stays on the service, may go to the system browser otherwise, and the
// stand-in goes away.
class CaughtWindowPage : public QWebEnginePage {
 public:
  CaughtWindowPage(QWebEngineProfile* profile, ServiceWebPage* opener)
      : QWebEnginePage(profile, opener), opener_(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (isMainFrame && !done_) {
      done_ = true;
      if (opener_->Rules().OnService(url)) {
        opener_->load(url);
      } else {
        opener_->OpenOutside(url);
        emit opener_->refused(url);
      }
      deleteLater();
    }
    return false;
  }

 private:
  ServiceWebPage* opener_;
  bool done_ = false;
};

// A profile of the page's own: its interceptor applies the page's rules to every request.
QWebEngineProfile* NewServiceProfile(const std::shared_ptr<ServiceWebRules>& rules) {
  auto* profile = new QWebEngineProfile;  // off the record
  profile->setUrlRequestInterceptor(new ServiceRequestInterceptor(rules, profile));
  return profile;
}

std::shared_ptr<ServiceWebRules> OrNewRules(std::shared_ptr<ServiceWebRules>& rules) {
  if (!rules) rules = std::make_shared<ServiceWebRules>();
  return rules;
}

bool IsUserAction(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
      return true;
    case QEvent::KeyPress: {
      const int key = static_cast<const QKeyEvent*>(event)->key();
      return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    default:
      return false;
  }
}

}  // namespace

ServiceWebPage::ServiceWebPage(std::shared_ptr<ServiceWebRules> rules,
                               std::function<void(const std::string&)> openInBrowser,
                               QObject* parent)
    : QWebEnginePage(NewServiceProfile(OrNewRules(rules)), parent),
      rules_(std::move(rules)),
      openInBrowser_(std::move(openInBrowser)) {
  // The profile goes with the page, after it (children are deleted after the page's own
  // destructor has run).
  profile()->setParent(this);
  settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  // Local files stay out of reach of the service's pages.
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  connect(profile(), &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            if (download->page() != this) return;
            download->cancel();
            OpenOutside(download->url());
          });
}

ServiceWebPage::~ServiceWebPage() {
  // Pages standing in for windows share the profile: they go before it does.
  for (QWebEnginePage* caught : findChildren<QWebEnginePage*>(Qt::FindDirectChildrenOnly))
    delete caught;
}

void ServiceWebPage::WatchUserInput(QWidget* view) {
  view->installEventFilter(this);
  for (QWidget* child : view->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool ServiceWebPage::eventFilter(QObject* watched, QEvent* event) {
  if (IsUserAction(event)) {
    userActed_ = true;
    lastUserAction_ = rules_->Now();
  } else if (event->type() == QEvent::ChildAdded) {
    // The engine replaces the widget that takes the input when its renderer restarts.
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) child->installEventFilter(this);
  }
  return QWebEnginePage::eventFilter(watched, event);
}

bool ServiceWebPage::OpenOutside(const QUrl& url) {
  if (!IsWebUrl(url) || !openInBrowser_) return false;
  if (!userActed_ || rules_->Now() - lastUserAction_ > kUserActionWindow) return false;
  if (!rules_->TakeBrowserTurn()) return false;
  userActed_ = false;  // one address per action
  openInBrowser_(url.toString(QUrl::FullyEncoded).toStdString());
  return true;
}

bool ServiceWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                             bool isMainFrame) {
  if (rules_->OnService(url)) return true;
  const QString scheme = url.scheme().toLower();
  // Frames may show inline content; the page itself goes nowhere but the service.
  if (!isMainFrame && (scheme == QLatin1String("about") || scheme == QLatin1String("data")))
    return true;
  if (type == NavigationTypeLinkClicked) OpenOutside(url);
  emit refused(url);
  return false;
}

QWebEnginePage* ServiceWebPage::createWindow(WebWindowType) {
  return new CaughtWindowPage(profile(), this);
}

}  // namespace brimvale
