#pragma once
// Named locks that tell whether another process of this user holds a role: the client's
// single-instance lock and the lock its main window holds while it exists (the launcher
// tests the latter). A lock is an flock on a file named after it in the user's runtime
// folder; the kernel frees it when the holder dies, so a crash never leaves it behind.
#include <optional>
#include <string>

namespace brimvale {

constexpr const char* kSingleInstanceLockName = "BRIMVALEVIEWER";
constexpr const char* kMainWindowLockName = "TTExplore";

// $XDG_RUNTIME_DIR when it names a folder, else a private folder of this user under the
// system's temp folder (created with mode 0700; refused when it is not ours).
// Empty when no usable folder exists.
std::string RuntimeFolder();

// The lock file of a name in the runtime folder ("BRIMVALEVIEWER" -> ".../BRIMVALEVIEWER.lock").
std::string LockFilePath(const std::string& name);

class InstanceLock {
 public:
  // Takes the lock without waiting; nothing when another holder has it or the file cannot
  // be opened.
  static std::optional<InstanceLock> Acquire(const std::string& name);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  void Release();

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// True while some process (this one included, through another lock object) holds the lock.
bool IsLockHeld(const std::string& name);

}  // namespace brimvale
