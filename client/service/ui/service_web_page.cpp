#include "client/service/ui/service_web_page.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <utility>

namespace brimvale {
namespace {

// Stands in for a window a page asked for: its first navigation is caught and shown in the
// page that asked, and it goes away.
class CaughtWindowPage : public QWebEnginePage {
 public:
  CaughtWindowPage(QWebEngineProfile* profile, ServiceWebPage* opener)
      : QWebEnginePage(profile, opener), opener_(opener) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (isMainFrame && !done_) {
      done_ = true;
      if (ServiceWebPage::IsWebUrl(url)) opener_->load(url);
      deleteLater();
    }
    return false;
  }

 private:
  ServiceWebPage* opener_;
  bool done_ = false;
};

}  // namespace

ServiceWebPage::ServiceWebPage(std::function<void(const std::string&)> openInBrowser,
                               QObject* parent)
    : QWebEnginePage(parent), openInBrowser_(std::move(openInBrowser)) {
  settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  // Downloads are not kept here: the system browser gets the address.
  connect(profile(), &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            if (download->page() != this) return;
            download->cancel();
            if (IsWebUrl(download->url()) && openInBrowser_)
              openInBrowser_(download->url().toString().toStdString());
          });
}

bool ServiceWebPage::IsWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool ServiceWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (IsWebUrl(url)) return true;
  // Frames may show inline content; the page itself goes nowhere but the web.
  const QString scheme = url.scheme().toLower();
  return !isMainFrame && (scheme == QLatin1String("about") || scheme == QLatin1String("data"));
}

QWebEnginePage* ServiceWebPage::createWindow(WebWindowType) {
  return new CaughtWindowPage(profile(), this);
}

}  // namespace brimvale
