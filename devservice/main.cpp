// brimvale-devservice: the service's web host on loopback, for development, demos and tests.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "devservice/dev_service.h"
#include "devservice/options.h"
#include "devservice/request_admission.h"

using namespace brimvale::devservice;

namespace {

// The port first (scripts read that line), then the token that fault requests carry.
void Announce(int port, const std::string& faultToken) {
  std::printf("listening on http://127.0.0.1:%d\nfault token: %s\n", port, faultToken.c_str());
  std::fflush(stdout);
}

int WaitForSignal(const sigset_t& signals) {
  int sig = 0;
  sigwait(&signals, &sig);
  return sig;
}

// The standing "refuse" fault: a bound port that never listens, so connections are refused.
int RunRefusing(int port, const std::string& faultToken, const sigset_t& signals) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("brimvale-devservice: cannot bind the port");
    return 1;
  }
  Announce(ntohs(addr.sin_port), faultToken);
  WaitForSignal(signals);
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::cout << UsageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "brimvale-devservice: " << parsed.error << "\n" << UsageText();
    return 64;
  }
  ServiceOptions& options = parsed.service;
  std::error_code ec;
  if (!std::filesystem::is_directory(options.dataDir, ec)) {
    std::cerr << "brimvale-devservice: the data folder " << options.dataDir << " does not exist\n";
    return 66;
  }
  if (!std::filesystem::is_directory(options.dataDir / "site", ec))
    std::cerr << "brimvale-devservice: " << (options.dataDir / "site")
              << " does not exist; every document will be missing\n";

  // Writes to a client that went away must fail, not end the process.
  signal(SIGPIPE, SIG_IGN);
  // SIGINT and SIGTERM are taken by one thread that stops the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  if (options.faultToken.empty()) options.faultToken = NewFaultToken();
  if (options.fault == Fault::Refuse && options.faultPath.empty())
    return RunRefusing(options.port, options.faultToken, signals);

  DevService service(options);
  int port = service.Bind();
  if (port < 0) {
    std::cerr << "brimvale-devservice: cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  Announce(port, service.FaultToken());
  // A signal may come before the server loop runs, when stopping it does nothing yet: the
  // stopper keeps asking until the loop has ended.
  std::atomic<bool> finished{false};
  std::thread stopper([&] {
    WaitForSignal(signals);
    while (!finished) {
      service.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  service.Run();
  finished = true;
  // When the loop ended by itself the stopper still waits for a signal.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}
