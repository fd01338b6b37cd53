#include "client/editor/original_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "client/editor/saved_photo_record.h"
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

// The whole file behind fd; errno when it cannot be read.
int ReadAll(int fd, std::size_t size, std::string& bytes) {
  bytes.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // cut short meanwhile: what is there is the photo now
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return 0;
}

// True when the file at path holds exactly bytes.
bool Holds(const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) != bytes.size())
    return false;
  std::string kept;
  return ReadWholeFile(path, kept) && kept == bytes;
}

}  // namespace

std::string BackupFileName(const std::string& fileName, int n) {
  const std::string mark = n <= 1 ? "_bak" : "_bak" + std::to_string(n);
  if (fileName.size() < 4) return fileName + mark;
  const std::size_t cut = fileName.size() - 4;
  return fileName.substr(0, cut) + mark + fileName.substr(cut);
}

std::string BackupPathOf(const std::string& folderPath, const std::string& fileName, int n) {
  return folderPath + "ORIGIN/" + BackupFileName(fileName, n);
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

  const int in = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Refuse(error, photo, errno);
  struct stat source {};
  if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
    const int err = S_ISREG(source.st_mode) ? errno : EINVAL;
    ::close(in);
    return Refuse(error, photo, err);
  }
  std::string bytes;
  const int readError = ReadAll(in, static_cast<std::size_t>(source.st_size), bytes);
  ::close(in);
  if (readError) return Refuse(error, photo, readError);

  // A backup there belongs to this photo only while the file is the picture our last save
  // wrote over it; any other picture under the name is another photo, kept under a new name.
  const bool first = ::lstat(BackupPathOf(folderPath, fileName).c_str(), &st) != 0;
  if (!first && IsOurLastSave(folderPath, fileName, source, bytes)) return true;
  StagedFileOptions options;
  options.mode = source.st_mode & 0777;
  options.shortTemporaryName = true;
  options.noReplace = true;  // a backup that appeared meanwhile is never written over
  options.durable = true;
  options.modified = source.st_mtim;
  for (int n = 1;; ++n) {
    const std::string backup = BackupPathOf(folderPath, fileName, n);
    if (Holds(backup, bytes)) return true;  // this picture is kept already
    if (::lstat(backup.c_str(), &st) == 0) continue;
    int err = 0;
    if (ReplaceFileAtomically(backup, bytes, nullptr, options, &err)) {
      made = backup;
      return true;
    }
    if (err != EEXIST) return Refuse(error, photo, err);
  }
}

}  // namespace brimvale
