#include "client/library/photo_file_rule.h"

namespace brimvale {

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsPhotoFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.size() < 3) return false;
  const std::string_view tail = name.substr(name.size() - 3);
  return LowerAscii(tail[0]) == 'j' && LowerAscii(tail[1]) == 'p' && LowerAscii(tail[2]) == 'g';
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
