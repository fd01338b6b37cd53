#pragma once
// An update goes in whole or not at all. Once every file is downloaded and checked beside
// its target, this record names them all (verinfo.pending in the launcher's folder, replaced
// whole); then the serial is kept, each file is renamed into place and its version recorded,
// and the record goes. A run stopped on the way leaves the record, and the next start
// finishes the same renames from the files it left checked, before anything else.
//
//   brimvale-pending-install 1
//   serial 42
//   file POSITION SHA256HEX SIZE VERSION NAME SUFFIX
//
// VERSION and NAME written as in the manifest (%XX), SUFFIX the random part of the
// temporary file's name (".NAME.download-SUFFIX" beside the target).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/file_digest.h"

namespace brimvale {

struct PendingFile {
  std::size_t position = 0;
  Sha256Digest sha256{};
  std::uint64_t size = 0;
  std::string version;
  std::string name;  // the entry, "/" between folders
  std::string suffix;
};

struct PendingInstall {
  std::uint64_t serial = 0;
  std::vector<PendingFile> files;
};

std::string PendingInstallPath(const std::string& launcherFolder);

std::string FormatPendingInstall(const PendingInstall& pending);
std::optional<PendingInstall> ParsePendingInstall(std::string_view text);

bool WritePendingInstall(const std::string& launcherFolder, const PendingInstall& pending,
                         std::string* error);

// The permission bits an installed file gets: the client program (position 0) must stay
// runnable; other files keep an executable bit they had.
unsigned InstallMode(std::size_t position, unsigned existingMode);

// Finishes a recorded install, when there is one: the serial is kept, every file whose
// temporary file is still there and matches its size and SHA-256 is renamed into place, a
// file already in place is taken as done, and each such file's version is recorded; then
// the record is removed. A file that is neither keeps its old version in verinfo.ini, so it
// is fetched again. False, with every reason in `error`, when something could not be done;
// when the serial cannot be kept, nothing is renamed and the record stays with its files.
bool FinishPendingInstall(const std::string& launcherFolder, std::string* error);

}  // namespace brimvale
