/*
 * Deletes temporary files of interrupted runs, going by name and file type. Both sweeps open a
 * folder, ask the pending record which downloads are still needed, and hand a matching rule to
 * SweepOpenFolder, which lists and unlinks through the open descriptor. The record is read from
 * disk on each sweep, so what it names at that moment is what is spared.
 */
#include "launcher/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "common/atomic_file.h"
#include "launcher/pending_install.h"

namespace brimvale {
namespace {

constexpr std::string_view kDownloadMark = ".download-";
constexpr std::size_t kDownloadSuffixLength = 8;  // UpdateTarget's random part
constexpr std::size_t kRecordSuffixLength = 6;    // mkstemp's

bool IsSuffix(std::string_view s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

void SweepOpenFolder(int folderFd, const std::function<bool(std::string_view)>& matches) {
  // closedir also closes the descriptor given to fdopendir, so the listing uses a duplicate and
  // folderFd stays open for the calls below and for the caller. Both share one read position: a
  // second sweep of the same descriptor would start where this one ended.
  const int fd = ::dup(folderFd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  // On failure fdopendir does not take the descriptor over, so it is closed here.
  if (!dir) {
    ::close(fd);
    return;
  }
  while (dirent* entry = ::readdir(dir)) {
    if (!matches(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The downloads a pending install names, as paths below the launcher's folder: they are the
// install's, checked and waiting to be renamed into place, not leftovers.
std::set<std::string> PendingDownloads(const std::string& launcherFolder) {
  std::set<std::string> named;
  std::string text;
  // A record that cannot be read or parsed gives an empty set, so it spares nothing.
  if (!ReadWholeFile(PendingInstallPath(launcherFolder), text)) return named;
  const auto pending = ParsePendingInstall(text);
  if (!pending) return named;
  for (const PendingFile& file : pending->files) {
    const auto parts = SplitSafeEntry(file.name);
    if (!parts) continue;
    std::string path;
    for (const std::string& folder : parts->folders) path += folder + "/";
    // Must spell the name as it stands on disk: "data/map.bin" with suffix "Ab12Cd34" gives
    // "data/.map.bin.download-Ab12Cd34".
    named.insert(path + "." + parts->name + ".download-" + file.suffix);
  }
  return named;
}

}  // namespace

bool IsDownloadLeftover(std::string_view fileName) {
  if (fileName.size() < 2 || fileName.front() != '.') return false;
  const std::size_t mark = fileName.rfind(kDownloadMark);
  // The mark must come after the leading dot and at least one character of the name: in
  // "..download-Ab12Cd34" it sits at 1, so that is no leftover.
  return mark != std::string_view::npos && mark > 1 &&
         IsSuffix(fileName.substr(mark + kDownloadMark.size()), kDownloadSuffixLength);
}

bool IsDownloadLeftoverOf(std::string_view fileName, std::string_view name) {
  const std::size_t prefix = 1 + name.size() + kDownloadMark.size();
  // The length test comes first and keeps each substr below in range. For "a.txt" the prefix is 1
  // + 5 + 10 = 16, so the file name must have 24 characters.
  return fileName.size() == prefix + kDownloadSuffixLength && fileName.front() == '.' &&
         fileName.substr(1, name.size()) == name &&
         fileName.substr(1 + name.size(), kDownloadMark.size()) == kDownloadMark &&
         IsSuffix(fileName.substr(prefix), kDownloadSuffixLength);
}

bool IsRecordLeftover(std::string_view fileName) {
  for (std::string_view base : {"verinfo.ini.tmp-", "verinfo.serial.tmp-", "verinfo.pending.tmp-"})
    if (fileName.substr(0, base.size()) == base &&
        IsSuffix(fileName.substr(base.size()), kRecordSuffixLength))
      return true;
  return false;
}

void SweepLauncherFolder(const std::string& launcherFolder) {
  const int fd = ::open(launcherFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const std::set<std::string> pending = PendingDownloads(launcherFolder);
  SweepOpenFolder(fd, [&](std::string_view n) {
    return (IsDownloadLeftover(n) && !pending.count(std::string(n))) || IsRecordLeftover(n);
  });
  ::close(fd);
}

void SweepEntryFolder(const std::string& launcherFolder, const EntryParts& parts) {
  // The pending set holds paths from the launcher's folder, while the sweep sees bare names, so
  // this prefix is needed to compare them.
  std::string below;
  for (const std::string& folder : parts.folders) below += folder + "/";
  const std::set<std::string> pending = PendingDownloads(launcherFolder);
  int fd = ::open(launcherFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Opened one folder at a time because O_NOFOLLOW guards only the last part of a path; a link
  // higher up would otherwise be followed.
  for (const std::string& folder : parts.folders) {
    if (fd < 0) return;
    // O_NOFOLLOW: a link in place of a folder leads elsewhere, where nothing is ours.
    const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  if (fd < 0) return;
  SweepOpenFolder(fd, [&](std::string_view n) {
    return IsDownloadLeftoverOf(n, parts.name) && !pending.count(below + std::string(n));
  });
  ::close(fd);
}

}  // namespace brimvale
