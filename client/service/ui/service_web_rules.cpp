/*
 * Keeps trusted origins in a set that Trust fills and OnService searches. Both build the key the
 * same way, with lower-case scheme and host and the port filled in, so the lookup is an exact
 * match. AllowsRequest reduces blob and WebSocket URLs to a web address and asks OnService.
 */
#include "client/service/ui/service_web_rules.h"

namespace brimvale {
namespace {

int DefaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; }

}  // namespace

bool IsWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

ServiceWebRules::ServiceWebRules(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void ServiceWebRules::Trust(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!IsWebUrl(url)) return;
  const QString scheme = url.scheme().toLower();
  // An https address without a port and one with port 443 give the same entry.
  hosts_.insert({scheme, url.host().toLower(), url.port(DefaultPort(scheme))});
}

void ServiceWebRules::Trust(const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) Trust(QString::fromStdString(address));
}

bool ServiceWebRules::OnService(const QUrl& url) const {
  if (!IsWebUrl(url)) return false;
  const QString scheme = url.scheme().toLower();
  return hosts_.count({scheme, url.host().toLower(), url.port(DefaultPort(scheme))}) > 0;
}

bool ServiceWebRules::AllowsRequest(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("data") || scheme == QLatin1String("about")) return true;
  // The path of a blob URL is itself a URL that starts with the origin that made it.
  if (scheme == QLatin1String("blob")) return OnService(QUrl(url.path(QUrl::FullyEncoded)));
  if (scheme == QLatin1String("ws") || scheme == QLatin1String("wss")) {
    QUrl web = url;
    // Only the scheme changes: an explicit port stays, and a missing one becomes 80 or 443.
    web.setScheme(scheme == QLatin1String("ws") ? QStringLiteral("http") : QStringLiteral("https"));
    return OnService(web);
  }
  return OnService(url);
}

bool ServiceWebRules::TakeBrowserTurn() {
  const Clock::time_point now = now_();
  // A refused call leaves lastBrowser_ alone: calls at 0, 600 and 1000 ms give true, false, true.
  if (browserOpened_ && now - lastBrowser_ < kBrowserGap) return false;
  browserOpened_ = true;
  lastBrowser_ = now;
  return true;
}

}  // namespace brimvale
