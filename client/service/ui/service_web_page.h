#pragma once
// The web window's page: it stays on web addresses, keeps new windows inside the window and
// hands downloads to the system browser; nothing else is opened.
#include <QWebEnginePage>
#include <functional>
#include <string>

namespace brimvale {

class ServiceWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // openInBrowser takes the addresses of downloads (none: they are dropped).
  explicit ServiceWebPage(std::function<void(const std::string&)> openInBrowser,
                          QObject* parent = nullptr);

  static bool IsWebUrl(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  std::function<void(const std::string&)> openInBrowser_;
};

}  // namespace brimvale
