#pragma once
// The page of every service web view. It goes only to http and https addresses on the
// trusted hosts (ServiceWebRules). Another address opens in the system browser, and only
// right after the user clicked or pressed a key in the view: a page by itself opens no
// browser, starts no download and shows no other scheme. Windows a page asks for are kept
// inside the page, under the same rules. Downloads are never kept here; after a click their
// address goes to the system browser. Each page has a profile of its own (off the record)
// whose request interceptor holds every request the page makes to the same rules.
#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <string>

#include "client/service/ui/service_web_rules.h"

class QWidget;

namespace brimvale {

class ServiceWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // How long after the user's click or key press a page may still open the system browser.
  static constexpr std::chrono::milliseconds kUserActionWindow{5000};

  // rules: the trusted hosts and the browser's pace (none: nothing is trusted);
  // openInBrowser: hands an address to the system browser (none: nothing opens).
  ServiceWebPage(std::shared_ptr<ServiceWebRules> rules,
                 std::function<void(const std::string&)> openInBrowser, QObject* parent = nullptr);
  ~ServiceWebPage() override;

  // Counts clicks and key presses in `view` (and the widgets the engine puts inside it) as
  // the user's.
  void WatchUserInput(QWidget* view);

  ServiceWebRules& Rules() const { return *rules_; }

  // Opens `url` in the system browser when the user acted just now (each action opens one
  // address at most) and the browser's pace allows it.
  bool OpenOutside(const QUrl& url);

 signals:
  // A navigation (or a window's first one) the rules kept from happening here.
  void refused(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::shared_ptr<ServiceWebRules> rules_;
  std::function<void(const std::string&)> openInBrowser_;
  ServiceWebRules::Clock::time_point lastUserAction_{};
  bool userActed_ = false;
};

}  // namespace brimvale
