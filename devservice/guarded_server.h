#pragma once
// The HTTP server with limits that keep idle or slow clients from taking it over: a client
// has a few seconds for a whole request head, and connections beyond a fixed number are
// answered 503 at once instead of waiting behind the others.
#include <httplib.h>

#include <atomic>
#include <chrono>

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

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  std::atomic<int> open_{0};
};

}  // namespace brimvale::devservice
