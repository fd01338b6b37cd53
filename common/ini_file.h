#pragma once
// INI files edited byte-exactly: a write changes only the line of its key (or adds the key
// or the section); every other byte of the file stays as it was. Values are stored as CP949.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

// On raw file content. Section and key names compare ASCII case-insensitively, surrounding
// blanks ignored; a value is read with surrounding blanks and one pair of matching quotes
// removed. The first matching section and key win.
std::optional<std::string> IniReadValue(std::string_view content, std::string_view section,
                                        std::string_view key);
// Content with key=value set: the key's line replaced, or the key appended at the end of its
// section, or the section appended at the end. New lines use the file's line ending (CRLF
// for a file that has none yet).
std::string IniWriteValue(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value);

enum class IniCreate { IfMissing, OnlyExisting };

struct IniEntry {
  std::string_view section, key, value;
};

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The value as UTF-8 (CP949 bytes that do not decode become U+FFFD); `fallback` when the
  // file, section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;
  // Writes the UTF-8 value as CP949 bytes. With OnlyExisting a missing file is left missing
  // (returns false, no error). The file is replaced through a temporary file beside it.
  // Returns false with `error` set when the value cannot be written (text CP949 cannot hold,
  // file errors).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                   IniCreate create, std::string* error = nullptr) const;
  // Several values in one replacement of the file: a reader sees all of them or none.
  bool WriteStrings(std::initializer_list<IniEntry> entries, IniCreate create,
                    std::string* error = nullptr) const;

 private:
  std::string path_;
};

}  // namespace brimvale
