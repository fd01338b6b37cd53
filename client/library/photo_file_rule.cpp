#include "client/library/photo_file_rule.h"

namespace brimvale {

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithLower(std::string_view name, std::string_view tail) {
  if (name.size() < tail.size()) return false;
  name = name.substr(name.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(name[i]) != tail[i]) return false;
  return true;
}

}  // namespace

bool IsPhotoFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (EndsWithLower(name, "jpg")) return true;
  for (std::string_view ext : kOtherPhotoExtensions)
    if (EndsWithLower(name, ext)) return true;
  return false;
}

bool HasOtherPhotoExtension(std::string_view name) {
  for (std::string_view ext : kOtherPhotoExtensions)
    if (name.size() > ext.size() && EndsWithLower(name, ext)) return true;
  return false;
}

std::string CurrentFolderOf(const std::string& nodePath) {
  if (nodePath.size() > 1 && nodePath.back() == '/') return nodePath.substr(0, nodePath.size() - 1);
  return nodePath;
}

std::string FolderPathOf(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace brimvale
