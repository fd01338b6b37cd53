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
  const QString host = url.host().toLower();
  const int defaultPort = DefaultPort(url.scheme().toLower());
  const int port = url.port(defaultPort);
  if (port == defaultPort) {
    hosts_.insert({host, 80});
    hosts_.insert({host, 443});
  } else {
    hosts_.insert({host, port});
  }
}

void ServiceWebRules::Trust(const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) Trust(QString::fromStdString(address));
}

bool ServiceWebRules::OnService(const QUrl& url) const {
  if (!IsWebUrl(url)) return false;
  const int port = url.port(DefaultPort(url.scheme().toLower()));
  return hosts_.count({url.host().toLower(), port}) > 0;
}

bool ServiceWebRules::TakeBrowserTurn() {
  const Clock::time_point now = now_();
  if (browserOpened_ && now - lastBrowser_ < kBrowserGap) return false;
  browserOpened_ = true;
  lastBrowser_ = now;
  return true;
}

}  // namespace brimvale
