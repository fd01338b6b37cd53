#pragma once
// How the version document writes paths and addresses, and which paths the launcher accepts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// A file field with every "*" turned into the path separator.
std::string DecodeFileField(std::string_view field);

// An address field with every "^" turned into "/".
std::string DecodeUrlField(std::string_view field);

// The folder parts and the file name of an entry relative to the launcher's folder, or
// nullopt when the entry may not be written: absolute (a leading "/" or a drive such as
// "C:"), a ".." part, a NUL byte, or no file name at its end. Empty and "." parts are
// dropped.
struct EntryParts {
  std::vector<std::string> folders;
  std::string name;
};
std::optional<EntryParts> SplitSafeEntry(std::string_view entry);

}  // namespace brimvale
