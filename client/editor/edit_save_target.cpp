/*
 * Decides which file an edit is written to, from the format of the photo, and words the message
 * that names it. The folder path is joined without a separator, so it must already end in one.
 */
#include "client/editor/edit_save_target.h"

#include <sys/stat.h>

#include "client/imaging/photo_format.h"

namespace brimvale {
namespace {

bool Taken(const std::string& path) {
  // lstat does not follow links, so a dangling symbolic link also counts as taken.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

EditSaveTarget EditSaveTargetFor(const std::string& folderPath, const std::string& fileName) {
  const std::string photo = folderPath + fileName;
  const ImageFormat* format = PhotoFormatOf(photo);
  if (!format || format == &LabFormat()) return {photo, false};
  // A dot at index 0 does not start an extension: ".heic" keeps its whole name as the stem.
  const std::size_t dot = fileName.rfind('.');
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  const std::string ext(LabFormat().extensions.front());
  std::string path = folderPath + stem + ext;
  for (int n = 2; Taken(path); ++n) path = folderPath + stem + " (" + std::to_string(n) + ")" + ext;
  return {path, true};
}

std::string SavedBesideText(const std::string& fileName, const std::string& savedPath) {
  const std::size_t slash = savedPath.rfind('/');
  const std::string name = slash == std::string::npos ? savedPath : savedPath.substr(slash + 1);
  return "원본 사진(" + fileName + ")은 그대로 두고, 편집한 사진을 같은 폴더에 " + name +
         " 파일로 저장했습니다.";
}

}  // namespace brimvale
