#pragma once
// The two servers the launcher is tried against: the local service with manifests signed and
// hashed by our own code, and an independent file server (Python) with manifests signed and
// hashed by OpenSSL. Both serve ROOT/... by path and /_updates/MODE/... with the same faults.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brimvale::testing {

class UpdateServer {
 public:
  virtual ~UpdateServer() = default;
  bool ok() const { return error_.empty(); }
  bool unavailable() const { return unavailable_; }  // its tools are not installed
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }
  const std::string& publicKey() const { return publicKey_; }  // base64

  // The version document, as CP949 bytes.
  void PublishDocument(const std::string& cp949) const;
  // ROOT/update/NAME.
  void Publish(const std::string& name, const std::string& bytes) const;
  std::string Published(const std::string& name) const;
  // The manifest beside the version document and its signature by this server's signer.
  void PublishManifest(const std::string& text) const;
  void WriteRaw(const std::string& relative, const std::string& bytes) const;
  void Remove(const std::string& relative) const;
  // The address of update/NAME, through a fault mode when one is given.
  std::string FileUrl(const std::string& name, const std::string& mode = {}) const;
  // Request lines seen so far: "HEAD /update/a -> 200".
  virtual std::vector<std::string> Requests() const;

  virtual std::string SignatureOf(const std::string& bytes) const = 0;  // base64 text
  virtual std::string Sha256HexOf(const std::string& bytes) const = 0;

 protected:
  UpdateServer() = default;
  UpdateServer(const UpdateServer&) = default;
  UpdateServer& operator=(const UpdateServer&) = default;
  std::vector<std::string> Requests(std::size_t fromByte) const;

  std::filesystem::path root_;  // the served folder
  std::filesystem::path log_;
  std::string url_;
  std::string publicKey_;
  std::string error_;
  bool unavailable_ = false;
};

// Stall time of both servers, longer than the stall time-out the tests give the launcher.
constexpr int kServerStallSeconds = 4;

std::unique_ptr<UpdateServer> StartLocalUpdateService(const std::filesystem::path& dir);
// One server for the whole test program, its site emptied for each caller.
std::unique_ptr<UpdateServer> StartIndependentUpdateServer();

// Our own signature of `bytes` with a fresh key that no server uses.
std::string SignatureByAnotherKey(const std::string& bytes);

}  // namespace brimvale::testing
