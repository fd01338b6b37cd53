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
  for (const std::string& folder : parts.folders) {
    path += folder + "/";
    if (::mkdirat(fd, folder.c_str(), 0755) != 0 && errno != EEXIST) {
      Fail(error, "cannot create the folder " + path, errno);
      ::close(fd);
      return nullptr;
    }
    // O_NOFOLLOW: a link in place of a folder could lead the file anywhere.
    int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    ::close(fd);
    if (next < 0) {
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
  const std::string prefix = "." + name_ + ".download-";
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

bool UpdateTarget::CreateTemporary(std::string* error) {
  Discard();
  RemoveLeftovers();
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = "." + name_ + ".download-" + RandomSuffix();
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
  if (::fsync(tempFd_) != 0) return Fail(error, "cannot write " + folderPath_ + tempName_, errno);
  struct stat st {};
  if (::fstat(tempFd_, &st) != 0)
    return Fail(error, "cannot read " + folderPath_ + tempName_, errno);
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  bool good = false;
  if (size == 0) {
    static const unsigned char nothing = 0;
    good = check(&nothing, 0);
  } else {
    // The check sees the very bytes that the rename will put in place.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, tempFd_, 0);
    if (map == MAP_FAILED) return Fail(error, "cannot read " + folderPath_ + tempName_, errno);
    good = check(static_cast<const unsigned char*>(map), size);
    ::munmap(map, size);
  }
  if (!good) {
    if (checkFailed) *checkFailed = true;
    if (error) *error = "the file " + folderPath_ + name_ + " failed its check";
    return false;
  }
  return true;
}

mode_t UpdateTarget::ExistingMode() const {
  struct stat st {};
  if (::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (!S_ISREG(st.st_mode)) return 0;
  return st.st_mode & 07777;
}

bool UpdateTarget::Install(mode_t mode, std::string* error) {
  if (::fchmod(tempFd_, mode) != 0)
    return Fail(error, "cannot set the mode of " + folderPath_ + tempName_, errno);
  if (::close(tempFd_) != 0) {
    tempFd_ = -1;
    return Fail(error, "cannot write " + folderPath_ + tempName_, errno);
  }
  tempFd_ = -1;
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
