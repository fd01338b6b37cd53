#pragma once
// Runs brimvale-devservice on a free loopback port for one test and stops it afterwards.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace brimvale::testing {

class DevServiceProcess {
 public:
  // Starts the service with `--port 0 --data dataDir` plus extraArgs and waits for its
  // "listening on" and "fault token" lines. Check ok() (and error()) before use. Its log goes to
  // dataDir/devservice.log.
  explicit DevServiceProcess(const std::filesystem::path& dataDir,
                             const std::vector<std::string>& extraArgs = {});
  ~DevServiceProcess();
  DevServiceProcess(const DevServiceProcess&) = delete;
  DevServiceProcess& operator=(const DevServiceProcess&) = delete;

  bool ok() const { return pid_ > 0 && port_ > 0; }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The token that requests for a fault carry.
  const std::string& faultToken() const { return faultToken_; }
  // The query that asks for a fault on one request: "fault=MODE&token=...".
  std::string FaultQuery(const std::string& mode) const {
    return "fault=" + mode + "&token=" + faultToken_;
  }
  // Ends the service (SIGTERM, then SIGKILL after a few seconds); true when it ended cleanly.
  bool Stop();

  static std::filesystem::path BinaryPath();

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  std::string faultToken_;
  std::string error_;
};

// Writes a file of the service's site (documents, pages) at the address path, e.g.
// "/include/Appinfo/SizeInfo.asp", with the bytes as given.
void WriteSiteFile(const std::filesystem::path& dataDir, const std::string& urlPath,
                   const std::string& bytes);

}  // namespace brimvale::testing
