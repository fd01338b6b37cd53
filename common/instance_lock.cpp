/*
 * Implements named per-user locks as non-blocking flock calls on files in a runtime folder. Taking
 * and testing a lock go through the same path lookup and open, so both reach the same file. The
 * file stays on disk after release; only the kernel's lock on it carries meaning.
 */
#include "common/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace brimvale {
namespace {

// lstat looks at a link itself, so a link to a folder fails. Mode 0700 passes; 0750 leaves 050
// under the mask and fails.
bool IsOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

int OpenLockFile(const std::string& name, bool create) {
  const std::string path = LockFilePath(name);
  if (path.empty()) return -1;
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the lock.
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  if (create) flags |= O_CREAT;
  return open(path.c_str(), flags, 0600);
}

}  // namespace

std::string RuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
    struct stat st {};
    if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string folder = base + "/brimvale-" + std::to_string(geteuid());
  // An existing folder is fine here; the check below decides whether it is usable.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Someone else's folder, a link or a folder others can write to would let them hold or
  // swap our locks.
  if (!IsOwnPrivateFolder(folder)) return {};
  return folder;
}

std::string LockFilePath(const std::string& name) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) return {};
  return folder + "/" + name + ".lock";
}

std::optional<InstanceLock> InstanceLock::Acquire(const std::string& name) {
  int fd = OpenLockFile(name, true);
  if (fd < 0) return std::nullopt;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    // Our own lock must go first, or its descriptor would leak.
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  // Marks the lock as released, so a later call or the destructor does nothing.
  fd_ = -1;
}

bool IsLockHeld(const std::string& name) {
  int fd = OpenLockFile(name, false);
  if (fd < 0) return false;  // never taken since the runtime folder was made
  // A shared request fails against an exclusive holder, yet two testers do not see each other as
  // holders.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace brimvale
