#pragma once
// Faults the service plays on purpose: chosen at start for every request (or one path), per
// request with "?fault=MODE", or armed for the next requests through the control address.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace brimvale::devservice {

enum class Fault {
  None,
  Refuse,     // hang up without an answer (at start: the port refuses connections)
  Http500,    // answer 500
  Drop,       // break the connection in the middle of a body
  Stall,      // say nothing until the client gives up
  UpperOk,    // the upload answers "OK"
  OkNewline,  // the upload answers "ok\n"
  Slow,       // move the bodies slowly
  Hold,       // the upload is stored, its answer held back until the client goes away
};

// "refuse", "500", "drop", "stall", "OK", "ok-newline", "slow", "hold" (and "none").
std::optional<Fault> ParseFault(const std::string& name);
const char* FaultName(Fault fault);

class FaultPlan {
 public:
  // Every request (of `path` when not empty) gets `fault`.
  void SetStanding(Fault fault, std::string path);
  // The next `count` requests of `path` (any path when empty) get `fault`; count < 0: until
  // cleared.
  void Arm(Fault fault, std::string path, int count);
  void Clear();
  // The fault for one request: its own "?fault=" first, then armed ones, then the standing one.
  Fault Take(const std::string& path, const std::string& requestFault);

 private:
  struct Armed {
    Fault fault;
    int remaining;
  };
  std::mutex mutex_;
  Fault standing_ = Fault::None;
  std::string standingPath_;
  std::map<std::string, Armed> armed_;  // by path; "" for any path
};

}  // namespace brimvale::devservice
