/*
 * Gathers facts about the user, GPU and environment, turns them into a plan, and applies that plan
 * to the process's environment. PlanWebEngineStart only computes from its inputs, so its decisions
 * can be checked without root or a GPU; PrepareWebEngineStart does the reading, setting and
 * printing around it.
 */
#include "client/service/web_engine_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace brimvale {
namespace {

// Keeps an unset variable apart from one set to an empty string.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Finds flag as a whole word or with a value: "--disable-gpu=1" counts,
// "--disable-gpu-compositing" does not, as '-' follows the match.
bool HasFlag(const std::string& flags, const std::string& flag) {
  std::size_t at = 0;
  while ((at = flags.find(flag, at)) != std::string::npos) {
    bool startsWord = at == 0 || flags[at - 1] == ' ';
    std::size_t end = at + flag.size();
    bool endsWord = end == flags.size() || flags[end] == ' ' || flags[end] == '=';
    if (startsWord && endsWord) return true;
    at = end;
  }
  return false;
}

// A render node or card under /dev/dri is what the engine's GPU process would use.
bool MachineHasGpu() {
  std::error_code ec;
  // With ec passed, a missing /dev/dri gives an empty range instead of an exception, so the answer
  // is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

}  // namespace

WebEngineStartPlan PlanWebEngineStart(const WebEngineStartInputs& in) {
  WebEngineStartPlan plan;
  // Tests whether the variable is set, not its value: even "0" is kept.
  if (in.root && !in.disableSandbox) {
    plan.disableSandbox = "1";
    plan.notes.push_back(
        "Brimvale: running as root: the web view's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX=1)");
  }
  const std::string flags = in.chromiumFlags.value_or("");
  if (!in.hasGpu && !HasFlag(flags, "--disable-gpu")) {
    plan.chromiumFlags = flags.empty() ? "--disable-gpu" : flags + " --disable-gpu";
    plan.notes.push_back(
        "Brimvale: no GPU to draw with: the web view renders in software "
        "(QTWEBENGINE_CHROMIUM_FLAGS=" +
        *plan.chromiumFlags + ")");
  }
  return plan;
}

void PrepareWebEngineStart() {
  WebEngineStartInputs in;
  in.root = ::geteuid() == 0;
  // The offscreen platform has no surface a GPU could draw on.
  const std::optional<std::string> platform = Env("QT_QPA_PLATFORM");
  in.hasGpu = MachineHasGpu() && platform.value_or("") != "offscreen";
  in.disableSandbox = Env("QTWEBENGINE_DISABLE_SANDBOX");
  in.chromiumFlags = Env("QTWEBENGINE_CHROMIUM_FLAGS");
  WebEngineStartPlan plan = PlanWebEngineStart(in);
  if (plan.disableSandbox) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", plan.disableSandbox->c_str(), 1);
  // Overwriting is needed: the user's own flags are already inside the planned value.
  if (plan.chromiumFlags) ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", plan.chromiumFlags->c_str(), 1);
  for (const std::string& note : plan.notes) std::fprintf(stderr, "%s\n", note.c_str());
}

}  // namespace brimvale
