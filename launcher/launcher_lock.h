#pragma once
// One launcher at a time per folder: two would write the same files and sweep each other's
// temporary files. The lock is named after the folder, so launchers of other folders (and
// tests) do not meet.
#include <optional>
#include <string>

#include "common/instance_lock.h"

namespace brimvale {

std::string LauncherLockName(const std::string& launcherFolder);

enum class LauncherLockState {
  Taken,          // this launcher holds it
  HeldElsewhere,  // another launcher of this folder runs
  Unavailable,    // no runtime folder to keep locks in: the launcher goes on without one
};

struct LauncherLock {
  LauncherLockState state = LauncherLockState::Unavailable;
  std::optional<InstanceLock> lock;
};

LauncherLock AcquireLauncherLock(const std::string& launcherFolder);

}  // namespace brimvale
