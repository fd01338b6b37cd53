/*
 * Starts the development service as a child process, learns its port and fault token from its
 * standard output, and ends it again. The constructor does not throw when the start fails but
 * leaves a message in error_, so callers check ok() first. pid_ is the state that both halves
 * share: a positive value means there is a child still to be stopped and reaped. Stop() resets it,
 * so the destructor can safely call Stop() again after a test has done so.
 */
#include "support/dev_service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace brimvale::testing {

namespace {
constexpr const char* kListening = "listening on http://127.0.0.1:";
constexpr const char* kFaultToken = "fault token: ";
constexpr int kStartMillis = 10000;
}  // namespace

std::filesystem::path DevServiceProcess::BinaryPath() {
#if defined(BRIMVALE_DEVSERVICE)
  return BRIMVALE_DEVSERVICE;
#elif defined(BRIMVALE_BINARY_DIR)
  return std::filesystem::path(BRIMVALE_BINARY_DIR) / "devservice" / "brimvale-devservice";
#else
  return "brimvale-devservice";
#endif
}

DevServiceProcess::DevServiceProcess(const std::filesystem::path& dataDir,
                                     const std::vector<std::string>& extraArgs) {
  const std::string binary = BinaryPath().string();
  if (access(binary.c_str(), X_OK) != 0) {
    error_ = binary + " is not built";
    return;
  }
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child, which gets only the copy made
  // for standard output.
  if (pipe2(out, O_CLOEXEC) != 0) {
    error_ = "cannot make a pipe";
    return;
  }
  const std::string log = (dataDir / "devservice.log").string();
  std::vector<std::string> args = {binary, "--port", "0", "--data", dataDir.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change until the spawn is done.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read returns 0 once the child exits, so a failed start is
  // noticed without waiting out the deadline.
  close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    close(out[0]);
    error_ = "cannot start " + binary;
    return;
  }

  // The first line names the port, the second the fault token; nothing else comes on
  // standard output.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMillis);
  auto lines = [&line] { return std::count(line.begin(), line.end(), '\n'); };
  while (lines() < 2) {
    // Worked out anew each round, so output arriving in pieces cannot stretch the total wait past
    // 10 seconds.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (line.rfind(kListening, 0) != 0) {
    error_ = "the service did not announce its port (got \"" + line + "\"; see " + log + ")";
    // The child may still be running, so it is ended and reaped here.
    Stop();
    return;
  }
  port_ = std::atoi(line.c_str() + std::string(kListening).size());
  const std::size_t token = line.find(kFaultToken);
  if (token != std::string::npos) {
    const std::size_t start = token + std::string(kFaultToken).size();
    faultToken_ = line.substr(start, line.find('\n', start) - start);
  }
}

DevServiceProcess::~DevServiceProcess() { Stop(); }

bool DevServiceProcess::Stop() {
  if (pid_ <= 0) return false;
  kill(pid_, SIGTERM);
  int status = 0;
  bool clean = false;
  // 100 tries 50 ms apart give the service about 5 seconds to end before it is killed.
  for (int i = 0; i < 100; ++i) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      pid_ = -1;
      return clean;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return false;
}

void WriteSiteFile(const std::filesystem::path& dataDir, const std::string& urlPath,
                   const std::string& bytes) {
  // relative_path drops the leading slash. Without that, joining "/include/x.asp" would discard
  // dataDir and name a file at the root.
  std::filesystem::path file = dataDir / "site" / std::filesystem::path(urlPath).relative_path();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace brimvale::testing
