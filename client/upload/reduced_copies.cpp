/*
 * Names, creates and clears the folders that hold reduced copies. A run's folder name starts with
 * its process ID, which is how a later sweep tells abandoned folders from live ones. Constructing
 * a ReducedCopyFolder sweeps and fixes the paths but does not create the run's folder; SlotFor
 * does that along with the photo's own.
 */
#include "client/upload/reduced_copies.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace brimvale {
namespace {

namespace fs = std::filesystem;

// Run folders are named "PID-N": N tells apart the runs of one process.
std::atomic<unsigned> gRunCounter{0};

bool ProcessAlive(const std::string& folderName) {
  long pid = 0;
  const char* end = folderName.data() + folderName.size();
  auto [p, ec] = std::from_chars(folderName.data(), end, pid);
  // "4321-2" parses as pid 4321 and stops at the dash; "4321" passes too, "43ab" does not.
  if (ec != std::errc() || p == folderName.data() || pid <= 0 || (p != end && *p != '-'))
    return false;  // not a run folder: nothing owns it
  if (pid == ::getpid()) return true;
  // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but may
  // not be signalled.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string ReducedCopiesRoot(const std::string& workFolder) {
  std::string root = workFolder;
  if (!root.empty() && root.back() != '/') root += '/';
  return root + "reduced/";
}

void SweepStaleReducedCopies(const std::string& workFolder) {
  std::error_code ec;
  const fs::path root = ReducedCopiesRoot(workFolder);
  // A missing root sets ec, so the loop is skipped.
  fs::directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Entries without a leading pid are removed as well, so nothing else may be kept under this
    // root.
    if (!ProcessAlive(name)) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
  fs::remove(root, ec);  // only when empty
}

// runFolder_ is built from root_, so root_ must stay declared first in the class.
ReducedCopyFolder::ReducedCopyFolder(const std::string& workFolder)
    : root_(ReducedCopiesRoot(workFolder)),
      runFolder_(root_ + std::to_string(::getpid()) + "-" + std::to_string(++gRunCounter) + "/") {
  SweepStaleReducedCopies(workFolder);
}

ReducedCopyFolder::~ReducedCopyFolder() {
  std::error_code ec;
  fs::remove_all(runFolder_, ec);
  fs::remove(root_, ec);  // only when no other run uses it
}

std::string ReducedCopyFolder::SlotPath(std::size_t index) const {
  return runFolder_ + std::to_string(index) + "/";
}

bool ReducedCopyFolder::SlotFor(std::size_t index, std::string& slot, std::string* error) {
  const std::string path = SlotPath(index);
  std::error_code ec;
  fs::create_directories(path, ec);
  // On failure slot is left untouched; the reason is appended only if ec holds one.
  if (ec || !fs::is_directory(path, ec)) {
    if (error)
      *error = "cannot make the folder " + path + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  slot = path;
  return true;
}

void ReducedCopyFolder::Release(std::size_t index) {
  std::error_code ec;
  fs::remove_all(SlotPath(index), ec);
}

}  // namespace brimvale
