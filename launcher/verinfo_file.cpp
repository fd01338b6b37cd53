#include "launcher/verinfo_file.h"

#include "common/ini_file.h"

namespace brimvale {
namespace {

constexpr const char* kSection = "install";

std::string KeyOf(std::size_t position) { return "ver" + std::to_string(position); }

}  // namespace

std::string VerinfoPath(const std::string& launcherFolder) {
  return launcherFolder + "verinfo.ini";
}

std::string ReadInstalledVersion(const std::string& launcherFolder, std::size_t position) {
  return IniFile(VerinfoPath(launcherFolder)).ReadString(kSection, KeyOf(position));
}

bool WriteInstalledVersion(const std::string& launcherFolder, std::size_t position,
                           const std::string& version, std::string* error) {
  return IniFile(VerinfoPath(launcherFolder))
      .WriteString(kSection, KeyOf(position), version, IniCreate::IfMissing, error);
}

}  // namespace brimvale
