/*
 * Writes, reads and carries out the record of an update whose files are downloaded but not yet all
 * in place. FinishPendingInstall drives the work: it parses the record, keeps the serial, then for
 * each file adopts the temporary file, checks it, renames it and notes its version. The record is
 * removed after the last file, so a run stopped midway can be repeated; files already renamed are
 * recognised by size and digest.
 */
#include "launcher/pending_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "common/atomic_file.h"
#include "launcher/accepted_serial.h"
#include "launcher/update_manifest.h"
#include "launcher/update_paths.h"
#include "launcher/update_target.h"
#include "launcher/verinfo_file.h"

namespace brimvale {
namespace {

constexpr std::string_view kHeader = "brimvale-pending-install 1";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  // With <= an empty last field still counts: "a " gives "a" and "". A doubled or trailing blank
  // thus changes the field count, and the row is refused.
  while (at <= line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// May leave a partial number in `out` when it returns false ("42x" stores 42), so callers must
// drop the value then.
template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The suffix becomes part of a file name, so it may hold letters and digits only; a "/" could lead
// to another folder.
bool IsSuffix(std::string_view s) {
  if (s.empty() || s.size() > 16) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Appends, one reason to a line, so earlier reasons are kept.
void Add(std::string* error, const std::string& what) {
  if (!error) return;
  if (!error->empty()) *error += "\n";
  *error += what;
}

}  // namespace

std::string PendingInstallPath(const std::string& launcherFolder) {
  return launcherFolder + "verinfo.pending";
}

std::string FormatPendingInstall(const PendingInstall& pending) {
  std::string text = std::string(kHeader) + "\nserial " + std::to_string(pending.serial) + "\n";
  // Blanks separate the fields, so version and name go in escaped. The suffix goes in as it is and
  // must pass IsSuffix to be read back.
  for (const PendingFile& f : pending.files)
    text += "file " + std::to_string(f.position) + " " + HexOf(f.sha256) + " " +
            std::to_string(f.size) + " " + EscapeManifestField(f.version) + " " +
            EscapeManifestField(f.name) + " " + f.suffix + "\n";
  return text;
}

std::optional<PendingInstall> ParsePendingInstall(std::string_view text) {
  PendingInstall pending;
  std::size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view row = text.substr(at, end - at);
    at = end + 1;
    const auto f = Fields(row);
    if (line == 0) {
      if (row != kHeader) return std::nullopt;
    } else if (line == 1) {
      if (f.size() != 2 || f[0] != "serial" || !ReadNumber(f[1], pending.serial))
        return std::nullopt;
    } else {
      PendingFile file;
      // The count is tested first, so f[1] to f[6] exist when they are read.
      if (f.size() != 7 || f[0] != "file" || !ReadNumber(f[1], file.position) ||
          !ReadNumber(f[3], file.size) || !IsSuffix(f[6]))
        return std::nullopt;
      const auto digest = ParseSha256Hex(f[2]);
      auto version = UnescapeManifestField(f[4]);
      auto name = UnescapeManifestField(f[5]);
      if (!digest || !version || !name) return std::nullopt;
      file.sha256 = *digest;
      file.version = std::move(*version);
      file.name = std::move(*name);
      file.suffix = std::string(f[6]);
      pending.files.push_back(std::move(file));
    }
    ++line;
  }
  // The header and the serial are required; a record without file rows is valid.
  if (line < 2) return std::nullopt;
  return pending;
}

bool WritePendingInstall(const std::string& launcherFolder, const PendingInstall& pending,
                         std::string* error) {
  return ReplaceFileAtomically(PendingInstallPath(launcherFolder), FormatPendingInstall(pending),
                               error);
}

unsigned InstallMode(std::size_t position, unsigned existingMode) {
  // Any one execute bit is enough: 0744 & 0111 is 0100, giving 0755, while 0640 & 0111 is 0,
  // giving 0644.
  return (position == 0 || (existingMode & 0111) != 0) ? 0755 : 0644;
}

bool FinishPendingInstall(const std::string& launcherFolder, std::string* error) {
  const std::string path = PendingInstallPath(launcherFolder);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;  // nothing was left pending
  std::string text, why;
  bool ok = true;
  std::optional<PendingInstall> pending;
  if (!S_ISREG(st.st_mode) || !ReadWholeFile(path, text, &why) ||
      !(pending = ParsePendingInstall(text))) {
    // Its files are swept as leftovers and fetched again.
    Add(error, "the record of an unfinished update (" + path + ") cannot be read" +
                   (why.empty() ? std::string() : ": " + why));
    ::unlink(path.c_str());
    return false;
  }
  // The serial first: from here the older lists stay refused, whatever else happens.
  const auto kept = ReadAcceptedSerial(launcherFolder, &why);
  // A readable serial is never lowered: with 57 kept and 42 in the record, 57 stays. One that
  // cannot be read is replaced by the record's.
  if (!kept || *kept < pending->serial) {
    if (!WriteAcceptedSerial(launcherFolder, pending->serial, &why)) {
      // Without the serial kept, the files must not go in: an older list could follow.
      Add(error, why);
      return false;
    }
  }
  for (const PendingFile& file : pending->files) {
    const auto parts = SplitSafeEntry(file.name);
    if (!parts) continue;
    std::string problem;
    auto target = UpdateTarget::Open(launcherFolder, *parts, &problem);
    if (!target) {
      Add(error, problem);
      ok = false;
      continue;
    }
    // The size is compared first, so data of another length is not hashed.
    auto matches = [&file](const unsigned char* data, std::size_t size) {
      return size == file.size && Sha256Of(data, size) == file.sha256;
    };
    bool inPlace = false;
    if (target->AdoptTemporary(file.suffix, &problem)) {
      bool checkFailed = false;
      if (target->FlushAndCheck(matches, &problem, &checkFailed)) {
        // ExistingMode has to be asked before Install, which puts the new file in the old one's
        // place.
        const unsigned mode = InstallMode(file.position, target->ExistingMode());
        inPlace = target->Install(static_cast<mode_t>(mode), &problem);
      }
      target->Discard();
      if (!inPlace) {
        Add(error, problem);
        ok = false;
      }
    } else {
      // Renamed before the run stopped.
      inPlace = target->TargetPasses(matches);
    }
    // Recorded only once the file is in place. The other way round, a stop in between would leave
    // the new version noted beside the old file, which would then look current.
    if (inPlace && !WriteInstalledVersion(launcherFolder, file.position, file.version, &problem)) {
      Add(error, problem);
      ok = false;
    }
  }
  // ENOENT counts as success, since the record is gone either way.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    Add(error, "cannot remove " + path + ": " + std::strerror(errno));
    ok = false;
  }
  return ok;
}

}  // namespace brimvale
