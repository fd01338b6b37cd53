#pragma once
// verinfo.ini in the launcher's folder: section "install", key "ver" + position, value the
// version text of the file installed at that position, as the bytes the version document
// gives. A value reads back exactly as written: one that blanks around it or a pair of
// quotes would change is written inside quotes, which the reading removes.
#include <cstddef>
#include <string>
#include <string_view>

namespace brimvale {

std::string VerinfoPath(const std::string& launcherFolder);

// Empty when the file or the key is missing.
std::string ReadInstalledVersion(const std::string& launcherFolder, std::size_t position);

// Sets the key, creating the file when missing; false with `error` on failure (a version
// text with a line break cannot be kept).
bool WriteInstalledVersion(const std::string& launcherFolder, std::size_t position,
                           const std::string& version, std::string* error);

// The text written after "=" for a version.
std::string VerinfoValueText(std::string_view version);

}  // namespace brimvale
