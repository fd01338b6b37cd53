/*
 * Replaces one file in a folder tree by way of a temporary file beside it, so the target name
 * changes in a single rename. Open walks to the folder and keeps its descriptor; CreateTemporary
 * or AdoptTemporary then supplies the temporary file, FlushAndCheck tests its bytes, and Prepare
 * sets its mode and closes it. After that Install renames it over the target, or Release leaves it
 * on disk for a later AdoptTemporary. The open descriptor and the temporary name are the shared
 * state: while the name is set, Discard, and so the destructor, deletes that file.
 */
#include "launcher/update_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace brimvale {
namespace {

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

constexpr const char* kDownloadMark = ".download-";

// The exact bytes of the open file `fd` handed to `check`.
bool CheckBytes(int fd, const std::function<bool(const unsigned char*, std::size_t)>& check,
                int* err) {
  // `err` is written only when the file could not be examined. Callers set it to 0 first, and so
  // can tell a refused check from a read error.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *err = errno;
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file is checked through a valid pointer and size 0.
  if (size == 0) {
    static const unsigned char nothing = 0;
    return check(&nothing, 0);
  }
  // The check sees the very bytes that the rename will put in place.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    *err = errno;
    return false;
  }
  const bool good = check(static_cast<const unsigned char*>(map), size);
  ::munmap(map, size);
  return good;
}

// Eight characters out of 36 give about 2.8 trillion names. A clash is still possible; O_EXCL in
// CreateTemporary detects it.
std::string RandomSuffix() {
  static std::random_device device;
  static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (int i = 0; i < 8; ++i) s += digits[device() % 36];
  return s;
}

}  // namespace

UpdateTarget::UpdateTarget(int folderFd, std::string name, std::string folderPath)
    : folderFd_(folderFd), name_(std::move(name)), folderPath_(std::move(folderPath)) {}

// Discard unlinks relative to the folder descriptor, so it must run before that is closed.
UpdateTarget::~UpdateTarget() {
  Discard();
  if (folderFd_ >= 0) ::close(folderFd_);
}

std::unique_ptr<UpdateTarget> UpdateTarget::Open(const std::string& launcherFolder,
                                                 const EntryParts& parts, std::string* error) {
  int fd = ::open(launcherFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Fail(error, "cannot open the folder " + launcherFolder, errno);
    return nullptr;
  }
  std::string path = launcherFolder;
  // Each folder is made and opened relative to its parent's descriptor, which is then closed.
  // `launcherFolder` must end in "/": "/x/" with folders a and b gives the path "/x/a/b/". Folders
  // already created stay when a later step fails.
  for (const std::string& folder : parts.folders) {
    path += folder + "/";
    if (::mkdirat(fd, folder.c_str(), 0755) != 0 && errno != EEXIST) {
      Fail(error, "cannot create the folder " + path, errno);
      ::close(fd);
      return nullptr;
    }
    // O_NOFOLLOW: a link in place of a folder could lead the file anywhere.
    int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, since close may overwrite errno.
    int err = errno;
    ::close(fd);
    if (next < 0) {
      // A plain file in the folder's place can give the same error as a link, so the entry itself
      // is examined. The trailing slash is cut off because with it the lookup would follow the
      // link.
      if (err == ELOOP || err == ENOTDIR) {
        struct stat st {};
        if (::fstatat(AT_FDCWD, path.substr(0, path.size() - 1).c_str(), &st,
                      AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode)) {
          if (error)
            *error =
                "the folder " + path + " is a link; update files are not written through links";
          return nullptr;
        }
      }
      Fail(error, "cannot open the folder " + path, err);
      return nullptr;
    }
    fd = next;
  }
  return std::unique_ptr<UpdateTarget>(new UpdateTarget(fd, parts.name, path));
}

void UpdateTarget::RemoveLeftovers() {
  // Temporary files of this target that a crash or a power cut left behind.
  const std::string prefix = "." + name_ + kDownloadMark;
  // closedir closes the descriptor it was given, so it gets a duplicate. The duplicate shares its
  // read position with the original, hence the rewind before reading.
  int fd = ::dup(folderFd_);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  ::rewinddir(dir);
  while (dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix) continue;
    struct stat st {};
    if (::fstatat(folderFd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(folderFd_, entry->d_name, 0);
  }
  ::closedir(dir);
}

// Leftovers are matched by name alone, so this also deletes a file that Release handed on for the
// same target. Such a file must be adopted and installed before a new temporary is created.
bool UpdateTarget::CreateTemporary(std::string* error) {
  Discard();
  RemoveLeftovers();
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = "." + name_ + kDownloadMark + RandomSuffix();
    int fd =
        ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      tempFd_ = fd;
      tempName_ = name;
      return true;
    }
    if (errno != EEXIST) return Fail(error, "cannot create a file in " + folderPath_, errno);
  }
  return Fail(error, "cannot create a file in " + folderPath_, EEXIST);
}

bool UpdateTarget::FlushAndCheck(
    const std::function<bool(const unsigned char*, std::size_t)>& check, std::string* error,
    bool* checkFailed) {
  if (checkFailed) *checkFailed = false;
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on incomplete contents.
  if (::fsync(tempFd_) != 0) return Fail(error, "cannot write " + folderPath_ + tempName_, errno);
  int err = 0;
  const bool good = CheckBytes(tempFd_, check, &err);
  if (err != 0) return Fail(error, "cannot read " + folderPath_ + tempName_, err);
  if (!good) {
    // Separates bytes that were refused from a disk error: DownloadOne reports the first as a
    // failed transfer and abandons the update on the second.
    if (checkFailed) *checkFailed = true;
    if (error) *error = "the file " + folderPath_ + name_ + " failed its check";
    return false;
  }
  return true;
}

bool UpdateTarget::TargetReplaceable(std::string* error) const {
  struct stat st {};
  // A missing target passes, and so does a link, even one to a folder, because rename replaces the
  // link itself.
  if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
    return true;
  return Fail(error, "cannot replace " + folderPath_ + name_, EISDIR);
}

// 0 stands for no regular file at the target, links included. Otherwise the file type bits are
// masked off: 0100755 becomes 0755.
mode_t UpdateTarget::ExistingMode() const {
  struct stat st {};
  if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!S_ISREG(st.st_mode)) return 0;
  return st.st_mode & 07777;
}

bool UpdateTarget::Prepare(mode_t mode, std::string* error) {
  // Once the file is closed, a second call does nothing and ignores `mode`, which lets Install
  // follow an earlier Prepare.
  if (tempFd_ < 0) return true;
  if (::fchmod(tempFd_, mode) != 0)
    return Fail(error, "cannot set the mode of " + folderPath_ + tempName_, errno);
  if (::close(tempFd_) != 0) {
    // The descriptor must not be closed again after a failed close, as its number may already
    // belong to another file. The name stays set, so Discard still removes the file.
    tempFd_ = -1;
    return Fail(error, "cannot write " + folderPath_ + tempName_, errno);
  }
  tempFd_ = -1;
  return true;
}

// Clearing the name is what keeps the file from Discard. Read temporarySuffix before this call,
// since afterwards it returns an empty string.
void UpdateTarget::Release() {
  if (tempFd_ >= 0) ::close(tempFd_);
  tempFd_ = -1;
  tempName_.clear();
}

std::string UpdateTarget::temporarySuffix() const {
  // The last mark is searched for because the target's own name may contain the same text.
  // ".a.bin.download-k3x9a0qz" gives "k3x9a0qz".
  const std::size_t mark = tempName_.rfind(kDownloadMark);
  return mark == std::string::npos ? std::string()
                                   : tempName_.substr(mark + std::strlen(kDownloadMark));
}

bool UpdateTarget::AdoptTemporary(const std::string& suffix, std::string* error) {
  Discard();
  const std::string name = "." + name_ + kDownloadMark + suffix;
  const int fd = ::openat(folderFd_, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open " + folderPath_ + name, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = folderPath_ + name + " is not a file";
    return false;
  }
  tempFd_ = fd;
  tempName_ = name;
  return true;
}

bool UpdateTarget::TargetPasses(
    const std::function<bool(const unsigned char*, std::size_t)>& check) const {
  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has this name; the S_ISREG test
  // then rejects it before any bytes are mapped.
  const int fd = ::openat(folderFd_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  int err = 0;
  const bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && CheckBytes(fd, check, &err);
  ::close(fd);
  return good && err == 0;
}

// Runs no check of its own, so FlushAndCheck has to come first. If the rename fails, the temporary
// name stays set and the file goes with the next Discard.
bool UpdateTarget::Install(mode_t mode, std::string* error) {
  if (!Prepare(mode, error)) return false;
  // rename replaces a link at the target by the file; it never follows it.
  if (::renameat(folderFd_, tempName_.c_str(), folderFd_, name_.c_str()) != 0)
    return Fail(error, "cannot replace " + folderPath_ + name_, errno);
  tempName_.clear();
  ::fsync(folderFd_);
  return true;
}

void UpdateTarget::Discard() {
  if (tempFd_ >= 0) {
    ::close(tempFd_);
    tempFd_ = -1;
  }
  if (!tempName_.empty()) {
    ::unlinkat(folderFd_, tempName_.c_str(), 0);
    tempName_.clear();
  }
}

}  // namespace brimvale
