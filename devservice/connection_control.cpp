/*
 * Finds the socket behind an HTTP request by searching the process's own descriptors for the pair
 * of ports the request reports. HangUp breaks that connection without an answer, and
 * WaitWhileConnected polls it to notice the client leaving. Neither closes the descriptor.
 */
#include "devservice/connection_control.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace brimvale::devservice {
namespace {

int PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

// The socket whose local and peer ports are those of the request.
int FindSocket(const httplib::Request& req) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int found = -1;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Passes over "." and "..", whose names are not numbers.
    if (*end != '\0' || fd < 0) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    // Fails for descriptors that are no sockets, such as files and the one opened for this
    // listing.
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0)
      continue;
    // A listening socket has a local address but no peer, so it drops out here.
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
      continue;
    if (PortOf(local) == req.local_port && PortOf(peer) == req.remote_port) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool HangUp(const httplib::Request& req) {
  int fd = FindSocket(req);
  if (fd < 0) return false;
  // Lingering with a time of zero makes the close discard unsent data and send a reset.
  linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  // The library still owns the descriptor and closes it; shutting it down makes its later
  // writes fail and the close send a reset.
  shutdown(fd, SHUT_RDWR);
  return true;
}

void WaitWhileConnected(const httplib::Request& req, std::chrono::milliseconds limit,
                        const std::atomic<bool>& stopping) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int fd = FindSocket(req);
  while (!stopping && std::chrono::steady_clock::now() < deadline) {
    if (fd >= 0) {
      pollfd p{fd, POLLRDHUP, 0};
      // The 50 ms timeout bounds how late a set stopping flag or a passed deadline is noticed.
      if (poll(&p, 1, 50) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
    } else {
      // Without a socket there is nothing to watch, so only the limit or stopping ends the wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

}  // namespace brimvale::devservice
