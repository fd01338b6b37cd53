/*
 * Refuses a read-only target, then stages the new bytes through StagedFile and commits them over
 * the photo. Both ReplacePhotoFile overloads meet in the one that takes parts, which runs the
 * check, Open, the writes and Commit in that order and returns false at the first failure.
 * StagedFile is passed no error string; its error code goes into the messages built here.
 */
#include "client/editor/photo_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/system_error_text.h"

namespace brimvale {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool IsMarkedReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  // Mode bits may grant a write to somebody else, so access() is asked about this user. ENOENT is
  // let through because a file gone since the stat is not a read-only one.
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

bool RefusedAsReadOnly(const std::string& path, std::string* error) {
  if (!IsMarkedReadOnly(path)) return false;
  if (error)
    *error = "읽기 전용 파일이라 저장하지 않았습니다: " + path +
             "\n파일의 읽기 전용을 풀고 다시 저장하세요.";
  return true;
}

bool ReplacePhotoFile(const std::string& path, std::string_view bytes, std::string* error,
                      std::optional<timespec> modified) {
  return ReplacePhotoFile(path, std::vector<std::string_view>{bytes}, error, modified);
}

bool ReplacePhotoFile(const std::string& path, const std::vector<std::string_view>& parts,
                      std::string* error, std::optional<timespec> modified) {
  if (RefusedAsReadOnly(path, error)) return false;
  StagedFileOptions options;
  options.keepModeAndGroup = true;
  options.shortTemporaryName = true;  // the photo's name plus a suffix could pass the limit
  options.followSymlink = true;
  options.durable = true;
  options.modified = modified;
  StagedFile file;
  if (!file.Open(path, nullptr, options)) {
    if (error) {
      // lstat looks at the link itself, which separates a link leading nowhere from a folder that
      // takes no temporary file.
      struct stat link {};
      if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && file.TargetPath() == path)
        *error = "링크가 가리키는 사진이 없어 저장하지 않았습니다: " + path + " (" +
                 SystemErrorText(file.ErrorCode()) + ")";
      else
        *error =
            "폴더에 임시 파일을 만들 수 없어 저장하지 않았습니다: " + FolderOf(file.TargetPath()) +
            " (" + SystemErrorText(file.ErrorCode()) + ")";
    }
    return false;
  }
  bool written = true;
  // After one failed part the && stops further writes, and the commit below is skipped too.
  for (std::string_view part : parts) written = written && file.Write(part, nullptr);
  if (!written || !file.Commit(nullptr)) {
    if (error)
      *error =
          "사진을 저장하지 못했습니다: " + path + " (" + SystemErrorText(file.ErrorCode()) + ")";
    return false;
  }
  return true;
}

}  // namespace brimvale
