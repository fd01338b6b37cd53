#pragma once
// Where the web views may go: http and https on the hosts they were given (the service and
// the hosts its documents name), each with its port. A host given on its default port is
// trusted on both default ports, so a page may move between http and https.
// Also the pace of the system browser: it opens at most once a second, whoever asks.
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brimvale {

class ServiceWebRules {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kBrowserGap{1000};

  explicit ServiceWebRules(std::function<Clock::time_point()> now = &Clock::now);

  // Trusts the host (and port) of an http or https address; other addresses add nothing.
  void Trust(const QString& address);
  void Trust(const std::vector<std::string>& addresses);

  // An http or https address on a trusted host and port.
  bool OnService(const QUrl& url) const;

  // True at most once per kBrowserGap: the caller may open the system browser now.
  bool TakeBrowserTurn();

  Clock::time_point Now() const { return now_(); }

 private:
  std::function<Clock::time_point()> now_;
  std::set<std::pair<QString, int>> hosts_;  // lower-case host, port
  Clock::time_point lastBrowser_{};
  bool browserOpened_ = false;
};

// http or https, with a host.
bool IsWebUrl(const QUrl& url);

}  // namespace brimvale
