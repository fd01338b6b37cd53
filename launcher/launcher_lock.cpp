/*
 * Names a lock after the exact bytes of the folder's path and tries to take it.
 */
#include "launcher/launcher_lock.h"

#include "launcher/file_digest.h"

namespace brimvale {

std::string LauncherLockName(const std::string& launcherFolder) {
  const Sha256Digest digest = Sha256Of(
      reinterpret_cast<const unsigned char*>(launcherFolder.data()), launcherFolder.size());
  // Sixteen hex digits keep the name short and free of "/", however long the path is.
  return "BrimvaleLauncher-" + HexOf(digest).substr(0, 16);
}

LauncherLock AcquireLauncherLock(const std::string& launcherFolder) {
  const std::string name = LauncherLockName(launcherFolder);
  LauncherLock out;
  out.lock = InstanceLock::Acquire(name);
  // A failed Acquire does not say why, so IsLockHeld is asked; otherwise the default, Unavailable,
  // stands.
  if (out.lock)
    out.state = LauncherLockState::Taken;
  else if (IsLockHeld(name))
    out.state = LauncherLockState::HeldElsewhere;
  return out;
}

}  // namespace brimvale
