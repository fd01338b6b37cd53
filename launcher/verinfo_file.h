#pragma once
// verinfo.ini in the launcher's folder: section "install", key "ver" + position, value the
// version text of the file installed at that position.
#include <cstddef>
#include <string>

namespace brimvale {

std::string VerinfoPath(const std::string& launcherFolder);

// Empty when the file or the key is missing.
std::string ReadInstalledVersion(const std::string& launcherFolder, std::size_t position);

// Sets the key, creating the file when missing; false with `error` on failure.
bool WriteInstalledVersion(const std::string& launcherFolder, std::size_t position,
                           const std::string& version, std::string* error);

}  // namespace brimvale
