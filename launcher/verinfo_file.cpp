/*
 * Keeps one version text per installed position in an ini file, as raw bytes. Reading and writing
 * share the path, section and key helpers, so both find the same entry. A write loads the whole
 * file, changes one key in memory and swaps the result in, which carries the other positions'
 * entries over.
 */
#include "launcher/verinfo_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/ini_file.h"

namespace brimvale {
namespace {

constexpr const char* kSection = "install";

std::string KeyOf(std::size_t position) { return "ver" + std::to_string(position); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// The folder must end with "/", as the file name is appended directly.
std::string VerinfoPath(const std::string& launcherFolder) {
  return launcherFolder + "verinfo.ini";
}

std::string VerinfoValueText(std::string_view version) {
  const bool blankAround =
      !version.empty() && (IsBlank(version.front()) || IsBlank(version.back()));
  // The text "1.2" with its quotes is stored inside a second pair, and the reading takes off the
  // outer one. The size test keeps a lone quote from counting as a pair with itself.
  const bool quoted = version.size() >= 2 && (version.front() == '"' || version.front() == '\'') &&
                      version.back() == version.front();
  if (blankAround || quoted) return "\"" + std::string(version) + "\"";
  return std::string(version);
}

std::string ReadInstalledVersion(const std::string& launcherFolder, std::size_t position) {
  // The bytes as they are: no text conversion, so bytes that are not CP949 come back too.
  std::string content;
  if (!ReadWholeFile(VerinfoPath(launcherFolder), content)) return {};
  return IniReadValue(content, kSection, KeyOf(position)).value_or(std::string());
}

bool WriteInstalledVersion(const std::string& launcherFolder, std::size_t position,
                           const std::string& version, std::string* error) {
  if (version.find_first_of("\r\n") != std::string::npos) {
    if (error)
      *error = "the version text of position " + std::to_string(position) + " holds a line break";
    return false;
  }
  const std::string path = VerinfoPath(launcherFolder);
  std::string content;
  struct stat st {};
  // Only a file known to be missing starts from empty content. After any other stat error the read
  // is still tried, so an unreadable file fails the save instead of being replaced by a single
  // key.
  if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) {
    if (!ReadWholeFile(path, content, error)) return false;
  }
  return ReplaceFileAtomically(
      path, IniWriteValue(content, kSection, KeyOf(position), VerinfoValueText(version)), error);
}

}  // namespace brimvale
