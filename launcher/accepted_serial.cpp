/*
 * Keeps one serial number as decimal text in a small file in the launcher's folder. Reading tells
 * a missing file, which counts as 0, from one that cannot be understood, which gives no value;
 * writing goes through ReplaceFileAtomically.
 */
#include "launcher/accepted_serial.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "common/atomic_file.h"

namespace brimvale {

std::string AcceptedSerialPath(const std::string& launcherFolder) {
  return launcherFolder + "verinfo.serial";
}

std::optional<std::uint64_t> ReadAcceptedSerial(const std::string& launcherFolder,
                                                std::string* error) {
  const std::string path = AcceptedSerialPath(launcherFolder);
  struct stat st {};
  // lstat looks at the entry itself, so a dangling link does not pass for a missing file. An error
  // other than ENOENT goes on to the read below.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return 0;
  std::string text;
  if (!ReadWholeFile(path, text, error)) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::uint64_t serial = 0;
  // The whole text must be used up: "42x" stops at the x and is refused, as is a number beyond 64
  // bits.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    // Never read as 0: that would let any older list in.
    if (error) *error = path + " does not hold a serial number";
    return std::nullopt;
  }
  return serial;
}

bool WriteAcceptedSerial(const std::string& launcherFolder, std::uint64_t serial,
                         std::string* error) {
  return ReplaceFileAtomically(AcceptedSerialPath(launcherFolder), std::to_string(serial) + "\n",
                               error);
}

}  // namespace brimvale
