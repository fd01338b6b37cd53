#pragma once
// The HTTP server with limits that keep idle or slow clients from taking it over: a client
// has a few seconds for a whole request head, and connections beyond a fixed number are
// answered 503 at once instead of waiting behind the others. A request its admission
// refuses is answered from its head alone and the connection closed, its body unread.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

#include "devservice/request_admission.h"

namespace brimvale::devservice {

struct ConnectionLimits {
  int maxConnections = 32;                    // served at the same time
  std::chrono::milliseconds head{5000};       // for a whole request head, and between requests
  std::chrono::milliseconds bodyGap{120000};  // longest pause inside a body (slow uploads)
  std::chrono::milliseconds write{120000};    // longest wait to send
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits = {});

  // Binds 127.0.0.1 to the port (0: any free one) with a listen queue long enough for a
  // burst of clients; returns the port bound, or -1.
  int BindLoopback(int port);

  // Looks at every request head before anything else does (none: every request is served).
  using Admission = std::function<std::optional<Refusal>(const httplib::Request&)>;
  void SetAdmission(Admission admission) { admission_ = std::move(admission); }

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  std::atomic<int> open_{0};
  Admission admission_;
};

}  // namespace brimvale::devservice
