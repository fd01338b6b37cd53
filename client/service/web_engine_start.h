#pragma once
// What the embedded browser engine needs from the environment before the application
// object exists: its sandbox refuses to start as root, and without a GPU it must render in
// software.
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

struct WebEngineStartInputs {
  bool root = false;
  bool hasGpu = true;
  std::optional<std::string> disableSandbox;  // QTWEBENGINE_DISABLE_SANDBOX as found
  std::optional<std::string> chromiumFlags;   // QTWEBENGINE_CHROMIUM_FLAGS as found
};

struct WebEngineStartPlan {
  std::optional<std::string> disableSandbox;  // a value to set, when set
  std::optional<std::string> chromiumFlags;
  std::vector<std::string> notes;  // one line each for stderr
};

// A value the user set is kept; flags are added to, never replaced.
WebEngineStartPlan PlanWebEngineStart(const WebEngineStartInputs& inputs);

// Reads the process's user, its GPU devices and the two variables, sets what the plan says
// and writes its notes to stderr. Call early in main, before the application object.
void PrepareWebEngineStart();

}  // namespace brimvale
