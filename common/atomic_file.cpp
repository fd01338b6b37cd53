/*
 * Stages new content in a temporary file and renames it over the target. A StagedFile goes through
 * Open, then Write as often as needed, then Commit; a step that fails goes through Fail, which
 * keeps the errno and removes the temporary file, so Open must be called again before more is
 * written. ReplaceFileAtomically runs that sequence for one block of bytes. The fault hook is
 * shared by the whole process and asked in both Write and Commit.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/staged_temporaries.h"

namespace brimvale {
namespace {

std::mutex gFaultLock;
std::atomic<bool> gFaultSet{false};
WriteFaultHook gFault;

// The atomic flag spares ordinary writes the mutex. The hook runs with gFaultLock held, so it must
// not write through StagedFile or set a hook itself.
int InjectedFault(const std::string& path) {
  if (!gFaultSet.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(gFaultLock);
  return gFault ? gFault(path) : 0;
}

// "a.jpg" gives ".", "/a.jpg" gives "/", and "/x/a.jpg" gives "/x".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Best effort: the rename has already happened by then, so a folder that cannot be opened or
// flushed is not reported.
void FlushFolder(const std::string& path) {
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Moves from to to unless something is at to already.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two codes lead to the fallback. Others, such as EEXIST for a taken name, are the
  // answer itself, and link reports a taken name with the same code.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link is made only where no name is.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

void SetWriteFaultHookForTests(WriteFaultHook hook) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFault = std::move(hook);
  gFaultSet.store(static_cast<bool>(gFault), std::memory_order_release);
}

StagedFile::~StagedFile() { Discard(); }

// The caller passes errno by value because closing and unlinking in Discard may change it. The
// constant false lets callers return the call directly.
bool StagedFile::Fail(std::string* error, const std::string& what, int err) {
  errorCode_ = err;
  if (error) *error = what + ": " + std::strerror(err);
  Discard();
  return false;
}

bool StagedFile::Open(const std::string& finalPath, std::string* error, StagedFileOptions options) {
  // An object used again drops its uncommitted file first.
  Discard();
  errorCode_ = 0;
  options_ = std::move(options);
  targetPath_ = finalPath;
  struct stat link {};
  if (options_.followSymlink && ::lstat(finalPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(finalPath.c_str(), resolved))
      return Fail(error, "the link " + finalPath + " names no file that can be written", errno);
    // With the link resolved, the temporary file lies in the real file's folder, and the rename
    // replaces that file instead of the link.
    targetPath_ = resolved;
  }
  int fd = -1;
  if (options_.shortTemporaryName) {
    // What killed runs left in this folder goes first; a running writer's file stays.
    RemoveEndedTemporaries(FolderOf(targetPath_));
    fd = CreateLockedTemporary(FolderOf(targetPath_), tempPath_);
    // Closing the stream in Commit closes fd before the rename; this duplicate keeps the lock held
    // until the rename is done.
    if (fd >= 0) lockFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  } else {
    const std::string pattern = targetPath_ + ".tmp-XXXXXX";
    // mkostemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) tempPath_ = name.data();
  }
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + targetPath_, errno);

  struct stat old {};
  const bool keep = options_.keepModeAndGroup && ::stat(targetPath_.c_str(), &old) == 0;
  if (keep) {
    // The group first: changing it may clear the set-group bit the mode then puts back. A
    // group that is not ours stays ours, as for any file we make.
    if (old.st_gid != ::getegid()) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      const int err = errno;
      ::close(fd);
      return Fail(error, "cannot set the mode of " + tempPath_, err);
    }
  } else if (options_.mode != 0600 && ::fchmod(fd, static_cast<mode_t>(options_.mode)) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(error, "cannot set the mode of " + tempPath_, err);
  }
  // From here the stream owns fd and fclose closes it; the failure paths up to this point must
  // close fd themselves.
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int err = errno;
    ::close(fd);
    return Fail(error, "cannot write " + tempPath_, err);
  }
  // A 64 KiB buffer, set before the first write as setvbuf requires.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool StagedFile::Write(std::string_view bytes, std::string* error) {
  if (!file_) return Fail(error, "nothing open to write for " + targetPath_, EBADF);
  // Half the bytes, 4 of 9 for example, are flushed to the temporary file before the failure is
  // reported.
  if (const int fault = InjectedFault(targetPath_)) {
    std::fwrite(bytes.data(), 1, bytes.size() / 2, file_);
    std::fflush(file_);
    return Fail(error, "cannot write " + targetPath_, fault);
  }
  // A full count only means the stream took the bytes; a full disk may not show until Commit
  // flushes them.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return Fail(error, "cannot write " + targetPath_, errno ? errno : EIO);
  return true;
}

bool StagedFile::Commit(std::string* error) {
  if (!file_) return Fail(error, "nothing open to write for " + targetPath_, EBADF);
  if (const int fault = InjectedFault(targetPath_))
    return Fail(error, "cannot write " + targetPath_, fault);
  // Cleared so that an error flag left by an earlier write is not reported with an unrelated
  // errno; EIO stands in when none is set.
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_))
    return Fail(error, "cannot write " + targetPath_, errno ? errno : EIO);
  const int fd = ::fileno(file_);
  if (options_.modified) {
    // The access time is left alone. The date is set after the flush, since writing more data
    // would change it again.
    const timespec times[2] = {{0, UTIME_OMIT}, *options_.modified};
    if (::futimens(fd, times) != 0) return Fail(error, "cannot date " + tempPath_, errno);
  }
  // The data must be on disk before the rename, or a crash could leave the final name on
  // incomplete content.
  if (options_.durable && ::fsync(fd) != 0) return Fail(error, "cannot flush " + tempPath_, errno);
  std::FILE* f = file_;
  // Cleared before fclose, because the stream is gone even when closing fails and Discard must not
  // close it twice.
  file_ = nullptr;
  if (std::fclose(f) != 0) return Fail(error, "cannot write " + targetPath_, errno);
  if (options_.noReplace) {
    if (const int err = RenameNoReplace(tempPath_, targetPath_))
      return Fail(error, "cannot put " + targetPath_ + " in place", err);
  } else if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
    return Fail(error, "cannot replace " + targetPath_, errno);
  }
  // The temporary name no longer belongs to this object, so the destructor must not unlink it.
  tempPath_.clear();
  ReleaseLock();
  if (options_.durable) FlushFolder(targetPath_);  // the rename lasts once the folder does
  return true;
}

// Each step resets its own state, so repeated calls do nothing more. The lock goes last, which
// keeps the file marked as in use until it is unlinked.
void StagedFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  ReleaseLock();
}

void StagedFile::ReleaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  StagedFileOptions options;
  options.keepModeAndGroup = true;
  options.durable = true;
  return ReplaceFileAtomically(path, bytes, error, options);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                           const StagedFileOptions& options, int* errorCode) {
  StagedFile file;
  const bool ok = file.Open(path, error, options) && file.Write(bytes, error) && file.Commit(error);
  if (errorCode) *errorCode = ok ? 0 : file.ErrorCode();
  return ok;
}

// After a read error, bytes still holds what was read before it, so callers must go by the result.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any data came; the read is simply repeated.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      if (error) *error = "cannot read " + path + ": " + std::strerror(err);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace brimvale
