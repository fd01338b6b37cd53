#pragma once
// A plain TCP connection to a loopback port, for requests no HTTP library would send: heads
// that never end, bodies cut short of their announced length.
#include <chrono>
#include <string>

namespace brimvale::testing {

class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool Send(const std::string& bytes);
  // Ends our sending side; the peer reads the end of the stream, we can still read.
  void EndSending();
  // Reads until the peer closes or `limit` passes; true when it closed in time. What arrived
  // is in received().
  bool ReadUntilClosed(std::chrono::milliseconds limit);
  const std::string& received() const { return received_; }

 private:
  int fd_ = -1;
  std::string received_;
};

}  // namespace brimvale::testing
