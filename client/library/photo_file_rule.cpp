/*
 * Decides from the name alone whether an entry is a photo, without opening it, and converts folder
 * paths between the forms with and without a trailing "/".
 */
#include "client/library/photo_file_rule.h"

#include "client/imaging/image_formats.h"
#include "common/ascii_case.h"

namespace brimvale {

bool IsPhotoFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (EndsWithIgnoringAsciiCase(name, "jpg")) return true;  // the listing's own rule
  return FormatOfFileName(name) != nullptr;
}

std::string CurrentFolderOf(const std::string& nodePath) {
  // The size test keeps "/" from becoming an empty path.
  if (nodePath.size() > 1 && nodePath.back() == '/') return nodePath.substr(0, nodePath.size() - 1);
  return nodePath;
}

std::string FolderPathOf(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace brimvale
