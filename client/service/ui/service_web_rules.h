#pragma once
// Where the web views may go: the scheme, host and port of each address they were given (the
// service and the hosts its documents name). A host named on https is not trusted on http, so
// no redirect can take a page down to plain text. The same rule holds for every request a
// page makes (AllowsRequest), not only for where it goes.
// Also the pace of the system browser: it opens at most once a second, whoever asks.
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace brimvale {

class ServiceWebRules {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kBrowserGap{1000};

  explicit ServiceWebRules(std::function<Clock::time_point()> now = &Clock::now);

  // Trusts the scheme, host and port of an http or https address; other addresses add
  // nothing.
  void Trust(const QString& address);
  void Trust(const std::vector<std::string>& addresses);

  // An http or https address with a trusted scheme, host and port.
  bool OnService(const QUrl& url) const;

  // A request a page may send: one OnService, a WebSocket to the same (ws for http, wss for
  // https), or what never leaves the engine (data:, about:, a blob: of a trusted origin).
  bool AllowsRequest(const QUrl& url) const;

  // True at most once per kBrowserGap: the caller may open the system browser now.
  bool TakeBrowserTurn();

  Clock::time_point Now() const { return now_(); }

 private:
  std::function<Clock::time_point()> now_;
  std::set<std::tuple<QString, QString, int>> hosts_;  // scheme, lower-case host, port
  Clock::time_point lastBrowser_{};
  bool browserOpened_ = false;
};

// http or https, with a host.
bool IsWebUrl(const QUrl& url);

}  // namespace brimvale
