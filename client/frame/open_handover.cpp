/*
 * Hands photo paths from a second start to the client already running, over a local stream socket.
 * HandOverOpenPaths encodes the paths, connects, checks the peer's user, sends, and then waits for
 * the answer. DecodeOpenMessage reverses EncodeOpenMessage and can be called again on a growing
 * buffer until the message is whole. Paths are sent as given, so relative ones have to go through
 * AbsoluteOpenPaths first.
 */
#include "client/frame/open_handover.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/instance_lock.h"

namespace brimvale {
namespace {

constexpr std::string_view kMagic = "brimvale-open ";
constexpr auto kConnectWait = std::chrono::seconds(5);
constexpr int kAnswerWaitMs = 10000;

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

}  // namespace

std::string OpenSocketPath() {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/" + kSingleInstanceLockName + ".open";
}

std::string EncodeOpenMessage(const std::vector<std::string>& paths) {
  std::string payload;
  for (const std::string& p : paths) {
    payload += p;
    payload += '\0';
  }
  // The count includes the NULs: "/a" and "/b" give "brimvale-open 6\n" and six bytes.
  return std::string(kMagic) + std::to_string(payload.size()) + "\n" + payload;
}

std::optional<std::vector<std::string>> DecodeOpenMessage(std::string_view bytes, bool& bad) {
  bad = false;
  // Only the part received so far is compared: "brim" is merely incomplete, while "brix" is bad at
  // once.
  const std::size_t head = std::min(bytes.size(), kMagic.size());
  if (bytes.substr(0, head) != kMagic.substr(0, head)) {
    bad = true;
    return std::nullopt;
  }
  const std::size_t nl = bytes.find('\n');
  if (nl == std::string_view::npos) {
    bad = bytes.size() > kMagic.size() + 8;  // a length has at most eight digits here
    return std::nullopt;
  }
  std::size_t length = 0;
  // The magic holds no newline, so the one found lies past it and the length text starts inside
  // the buffer.
  const char* from = bytes.data() + kMagic.size();
  auto [end, ec] = std::from_chars(from, bytes.data() + nl, length);
  // The text up to the newline must be digits throughout: "12x" stops early and is bad, as is an
  // empty length.
  if (ec != std::errc() || end != bytes.data() + nl || length > kMaxOpenMessageBytes) {
    bad = true;
    return std::nullopt;
  }
  if (bytes.size() < nl + 1 + length) return std::nullopt;
  if (bytes.size() > nl + 1 + length) {
    bad = true;
    return std::nullopt;
  }
  const std::string_view payload = bytes.substr(nl + 1);
  // The final NUL lets each find below succeed. Without it nul would be npos, start would wrap to
  // 0 and the loop would never end.
  if (!payload.empty() && payload.back() != '\0') {
    bad = true;
    return std::nullopt;
  }
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < payload.size()) {
    const std::size_t nul = payload.find('\0', start);
    paths.emplace_back(payload.substr(start, nul - start));
    start = nul + 1;
  }
  return paths;
}

std::vector<std::string> AbsoluteOpenPaths(const std::vector<std::string>& paths,
                                           const std::string& workingFolder) {
  std::vector<std::string> out;
  for (const std::string& p : paths) {
    // An empty path stays empty instead of becoming the working folder; "../a.jpg" from
    // "/home/u/pics" becomes "/home/u/a.jpg".
    if (p.empty() || p[0] == '/') {
      out.push_back(p);
      continue;
    }
    out.push_back((std::filesystem::path(workingFolder) / p).lexically_normal().string());
  }
  return out;
}

bool PeerIsThisUser(int socketFd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ::geteuid();
}

bool HandOverOpenPaths(const std::string& socketPath, const std::vector<std::string>& paths,
                       std::string* error) {
  sockaddr_un address{};
  // The size must stay below the array's, since the copy includes the terminating NUL.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
    return Fail(error, "no usable socket path in the runtime folder");
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const std::string message = EncodeOpenMessage(paths);
  if (message.size() > kMaxOpenMessageBytes + 32) return Fail(error, "too many paths");

  const auto deadline = std::chrono::steady_clock::now() + kConnectWait;
  int fd = -1;
  for (;;) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(error, std::string("socket: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    // The running client may still be starting: its socket comes after its lock.
    if (std::chrono::steady_clock::now() >= deadline)
      return Fail(error, socketPath + ": " + std::strerror(err));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Checked before the first byte goes out, so that another user's process is not sent the paths.
  if (!PeerIsThisUser(fd)) return Fail(error, socketPath + " belongs to another user");
  // send may take only part of the message, so done advances by what it took. MSG_NOSIGNAL makes a
  // vanished peer an error here instead of a SIGPIPE that could end the process.
  for (std::size_t done = 0; done < message.size();) {
    const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(error, std::string("send: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[16];
  // The answer may come in pieces, and the ten-second wait applies to each poll, not to the whole
  // answer. An early close or a recv error leaves it short, which fails the comparison below.
  while (answer.size() < 3) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kAnswerWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Fail(error, "the running client did not answer");
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  if (answer != "ok\n") return Fail(error, "the running client did not take the photos");
  return true;
}

}  // namespace brimvale
