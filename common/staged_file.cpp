/*
 * Writes a file under a temporary name and moves it over the final one. Open creates it, the
 * caller writes through File(), and Commit publishes it; a new Open or the destructor discards
 * what was not committed. Between calls, a non-empty tempPath_ marks a temporary file that is
 * still to be removed.
 */
#include "common/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace brimvale {
namespace {

std::string Describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Open(const std::string& finalPath, std::string* error, unsigned mode) {
  Discard();
  finalPath_ = finalPath;
  // Kept in the same folder because rename cannot move a file across file systems.
  std::string pattern = finalPath + ".partXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Describe("cannot create a file beside", finalPath, errno);
    return false;
  }
  // mkstemp makes 0600; a copy is an ordinary file of the user's folder (0644 by default).
  if (mode != 0600) fchmod(fd, static_cast<mode_t>(mode));
  tempPath_ = name.data();
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // Saved first, since close and unlink may change errno.
    int err = errno;
    close(fd);
    unlink(tempPath_.c_str());
    tempPath_.clear();
    if (error) *error = Describe("cannot write", finalPath, err);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool StagedFile::Commit(std::string* error) {
  if (!file_) {
    if (error) *error = "nothing to write for " + finalPath_;
    return false;
  }
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  int err = errno;
  // Closing can still report a write error, and the rename below must not happen then.
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // fclose ends the stream even when it fails, so a later Discard must not close it again.
  file_ = nullptr;
  if (ok && std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
    if (error) *error = Describe("cannot write", finalPath_, err);
    return false;
  }
  // The temporary name is gone after the rename, so Discard has nothing left to unlink.
  tempPath_.clear();
  return true;
}

void StagedFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace brimvale
