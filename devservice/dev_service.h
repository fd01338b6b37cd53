#pragma once
// The local stand-in of the service's web host: documents, pages, order numbers, the upload
// address, and faults on demand.
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "devservice/fault_plan.h"
#include "devservice/guarded_server.h"
#include "devservice/order_store.h"

namespace brimvale::devservice {

struct ServiceOptions {
  int port = 8790;                 // 0: any free port
  std::filesystem::path dataDir;   // site/ is served, orders/ is written
  Fault fault = Fault::None;       // standing fault
  std::string faultPath;           // ... only for this path when not empty
  int stallSeconds = 600;          // longest stall
  int slowBytesPerSecond = 16384;  // speed of slow transfers
  std::uint64_t maxUploadBytes = 512ull * 1024 * 1024;
  std::string faultToken;  // what requests for a fault must carry; empty: a fresh one
};

constexpr const char* kUploadPath = "/upload";
constexpr const char* kFaultControlPath = "/_devservice/fault";

class DevService {
 public:
  explicit DevService(ServiceOptions options);
  ~DevService();

  // Binds 127.0.0.1 to the port; returns the port bound, or -1.
  int Bind();
  // The token a request must carry ("token=") to ask for a fault.
  const std::string& FaultToken() const { return options_.faultToken; }
  // Serves until Stop().
  void Run();
  // Safe to call from another thread.
  void Stop();

 private:
  void Route();
  void ServeStatic(const httplib::Request& req, httplib::Response& res);
  void ServeUploadInfo(const httplib::Request& req, httplib::Response& res);
  void ServeUpload(const httplib::Request& req, httplib::Response& res,
                   const httplib::ContentReader& reader);
  void ServeFaultControl(const httplib::Request& req, httplib::Response& res);
  // Plays the faults that end a request before its answer; true when the request is done.
  bool PlayEarlyFault(Fault fault, const httplib::Request& req, httplib::Response& res);
  // Sets the answer, with the drop and slow faults applied to its body.
  void Answer(Fault fault, httplib::Response& res, int status, std::string body,
              const std::string& contentType);

  ServiceOptions options_;
  std::filesystem::path siteDir_;
  OrderStore store_;
  FaultPlan faults_;
  GuardedServer server_;
  std::atomic<bool> stopping_{false};
  int port_ = -1;
};

}  // namespace brimvale::devservice
