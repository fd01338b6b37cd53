#include "client/editor/original_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/atomic_file.h"
#include "common/system_error_text.h"

namespace brimvale {
namespace {

bool Refuse(std::string* error, const std::string& photo, int err) {
  if (error)
    *error = "원본 파일을 \"ORIGIN\"폴더에 보관하지 못해 사진을 저장하지 않았습니다: " + photo +
             " (" + SystemErrorText(err) + ")";
  return false;
}

}  // namespace

std::string BackupFileName(const std::string& fileName) {
  if (fileName.size() < 4) return fileName + "_bak";
  const std::size_t cut = fileName.size() - 4;
  return fileName.substr(0, cut) + "_bak" + fileName.substr(cut);
}

std::string BackupPathOf(const std::string& folderPath, const std::string& fileName) {
  return folderPath + "ORIGIN/" + BackupFileName(fileName);
}

bool KeepOriginal(const std::string& folderPath, const std::string& fileName, std::string& made,
                  std::string* error) {
  made.clear();
  const std::string photo = folderPath + fileName;
  const std::string folder = folderPath + "ORIGIN";
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return Refuse(error, photo, errno);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return Refuse(error, photo, errno);
  if (!S_ISDIR(st.st_mode)) return Refuse(error, photo, ENOTDIR);
  const std::string backup = BackupPathOf(folderPath, fileName);
  if (::lstat(backup.c_str(), &st) == 0) return true;  // the first original stays

  const int in = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Refuse(error, photo, errno);
  struct stat source {};
  if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
    const int err = S_ISREG(source.st_mode) ? errno : EINVAL;
    ::close(in);
    return Refuse(error, photo, err);
  }
  StagedFileOptions options;
  options.mode = source.st_mode & 0777;
  options.shortTemporaryName = true;
  options.noReplace = true;  // a backup that appeared meanwhile is the first original
  options.durable = true;
  options.modified = source.st_mtim;
  StagedFile file;
  bool ok = file.Open(backup, nullptr, options);
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(in);
      return Refuse(error, photo, err);
    }
    if (n == 0) break;
    ok = file.Write(std::string_view(buffer, static_cast<std::size_t>(n)), nullptr);
  }
  ::close(in);
  if (ok && file.Commit(nullptr)) {
    made = backup;
    return true;
  }
  if (file.ErrorCode() == EEXIST) return true;
  return Refuse(error, photo, file.ErrorCode());
}

}  // namespace brimvale
