/*
 * Translates fault names to enum values and back through one table, and decides which fault a
 * request plays. The standing fault and the armed map share one mutex, so settings can change
 * while requests on other threads take their faults.
 */
#include "devservice/fault_plan.h"

namespace brimvale::devservice {

namespace {
struct Named {
  const char* name;
  Fault fault;
};
constexpr Named kNames[] = {
    {"none", Fault::None},
    {"refuse", Fault::Refuse},
    {"500", Fault::Http500},
    {"drop", Fault::Drop},
    {"stall", Fault::Stall},
    {"OK", Fault::UpperOk},
    {"ok-newline", Fault::OkNewline},
    {"slow", Fault::Slow},
    {"hold", Fault::Hold},
};
}  // namespace

std::optional<Fault> ParseFault(const std::string& name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.fault;
  return std::nullopt;
}

const char* FaultName(Fault fault) {
  for (const auto& n : kNames)
    if (fault == n.fault) return n.name;
  return "none";
}

void FaultPlan::SetStanding(Fault fault, std::string path) {
  std::lock_guard lock(mutex_);
  standing_ = fault;
  standingPath_ = std::move(path);
}

void FaultPlan::Arm(Fault fault, std::string path, int count) {
  std::lock_guard lock(mutex_);
  armed_[std::move(path)] = Armed{fault, count};
}

void FaultPlan::Clear() {
  std::lock_guard lock(mutex_);
  armed_.clear();
  standing_ = Fault::None;
  standingPath_.clear();
}

// An unknown request fault is ignored and the search goes on. An entry armed for the exact path
// wins over the any-path entry, and even an armed None hides the standing fault.
Fault FaultPlan::Take(const std::string& path, const std::string& requestFault) {
  if (!requestFault.empty())
    if (auto f = ParseFault(requestFault)) return *f;
  std::lock_guard lock(mutex_);
  for (const std::string& key : {path, std::string()}) {
    auto it = armed_.find(key);
    if (it == armed_.end()) continue;
    Fault f = it->second.fault;
    // Armed with 2, an entry serves two requests and is erased by the second; a negative count is
    // never decremented.
    if (it->second.remaining > 0 && --it->second.remaining == 0) armed_.erase(it);
    return f;
  }
  if (standingPath_.empty() || standingPath_ == path) return standing_;
  return Fault::None;
}

}  // namespace brimvale::devservice
