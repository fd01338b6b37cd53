#include "devservice/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

namespace brimvale::devservice {
namespace {

using Clock = std::chrono::steady_clock;

// Threads beyond the served connections, so that refusing a connection never waits.
constexpr int kRefusingThreads = 16;
// How long a refused client gets to read the answer before the connection is closed.
constexpr std::chrono::milliseconds kRefusalLinger{250};

// Waits up to `limit` (negative: none left) for the socket to be ready for `events`.
bool WaitReady(int fd, short events, std::chrono::milliseconds limit) {
  for (;;) {
    if (limit.count() < 0) limit = std::chrono::milliseconds(0);
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(limit.count()));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

void Address(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len)
                : ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& in = reinterpret_cast<const sockaddr_in6&>(a);
    ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
    port = ntohs(in.sin6_port);
  }
  ip = text;
}

// A connection whose reads end at a deadline while a request head comes in, and after a
// pause of the body gap once the head is there.
class LimitedStream : public httplib::Stream {
 public:
  LimitedStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {}

  void ExpectHead() {
    inHead_ = true;
    headDeadline_ = Clock::now() + limits_.head;
  }
  void ExpectBody() { inHead_ = false; }
  bool HasBuffered() const { return begin_ < end_; }
  bool TimedOut() const { return timedOut_; }

  bool is_readable() const override { return HasBuffered() || WaitReady(fd_, POLLIN, ReadWait()); }
  bool is_writable() const override { return WaitReady(fd_, POLLOUT, limits_.write); }

  ssize_t read(char* ptr, size_t size) override {
    if (!HasBuffered()) {
      if (!WaitReady(fd_, POLLIN, ReadWait())) {
        timedOut_ = true;
        return -1;
      }
      ssize_t n;
      do n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    std::size_t n = std::min(size, end_ - begin_);
    std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    Address(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    Address(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  std::chrono::milliseconds ReadWait() const {
    if (!inHead_) return limits_.bodyGap;
    return std::chrono::duration_cast<std::chrono::milliseconds>(headDeadline_ - Clock::now());
  }

  int fd_;
  const ConnectionLimits& limits_;
  bool inHead_ = true;
  bool timedOut_ = false;
  Clock::time_point headDeadline_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
};

// Ends our side and reads what the client still sends for a moment, so the close ends the
// connection normally; closing with unread bytes would reset it, perhaps before the client
// read the answer.
void CloseAfterAnswer(int fd) {
  ::shutdown(fd, SHUT_WR);
  const auto until = Clock::now() + kRefusalLinger;
  char sink[4096];
  while (WaitReady(fd, POLLIN,
                   std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()))) {
    ssize_t n = ::recv(fd, sink, sizeof sink, 0);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
}

void RefuseBusy(int fd, int open) {
  const std::string body = "busy: " + std::to_string(open) +
                           " connections are open, which is all this service serves at once; "
                           "try again shortly\n";
  const std::string answer =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
  ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  CloseAfterAnswer(fd);
  std::cerr << "(connection) -> 503, " << open << " connections open" << std::endl;
}

// The refusal of the request this thread is serving, between its head and its answer.
thread_local std::optional<Refusal> refusing;

void AnswerRefusal(const Refusal& refusal, httplib::Response& res) {
  res.status = refusal.status;
  res.set_header("Connection", "close");
  res.set_content(refusal.text, "text/plain; charset=utf-8");
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  const int threads = limits_.maxConnections + kRefusingThreads;
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  auto seconds = [](std::chrono::milliseconds ms) {
    return static_cast<time_t>((ms.count() + 999) / 1000);
  };
  // The library's own time-outs still bound each system call.
  set_read_timeout(seconds(limits_.bodyGap), 0);
  set_write_timeout(seconds(limits_.write), 0);
  // A refused request is answered before routing, and before a "100 Continue" would invite
  // its body.
  set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (!refusing) return HandlerResponse::Unhandled;
    AnswerRefusal(*refusing, res);
    return HandlerResponse::Handled;
  });
  set_expect_100_continue_handler([](const httplib::Request&, httplib::Response& res) {
    if (!refusing) return 100;
    AnswerRefusal(*refusing, res);
    return refusing->status;
  });
}

int GuardedServer::BindLoopback(int port) {
  int bound =
      port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
  // The library listens with a queue of five: a burst of connections beyond that waits a
  // second or more for the kernel to take them.
  if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const int open = open_.fetch_add(1) + 1;
  bool ok = true;
  if (open > limits_.maxConnections) {
    RefuseBusy(sock, open - 1);
  } else {
    LimitedStream stream(sock, limits_);
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET;
         --left) {
      // The next request's head must arrive whole within the head time, the wait for its
      // first byte included.
      stream.ExpectHead();
      if (!stream.is_readable()) break;
      bool closed = false;
      ok = process_request(stream, left == 1, closed, [this, &stream](httplib::Request& req) {
        stream.ExpectBody();
        refusing = admission_ ? admission_(req) : std::nullopt;
      });
      const bool refused = refusing.has_value();
      refusing.reset();
      if (refused) {
        // Its body, if any, was never read: the connection cannot carry another request.
        CloseAfterAnswer(sock);
        break;
      }
      // A client that ran out of time has had its answer (400); it gets no second chance.
      if (!ok || closed || stream.TimedOut()) break;
    }
  }
  open_.fetch_sub(1);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace brimvale::devservice
