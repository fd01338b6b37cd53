#include "client/editor/photo_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace brimvale {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Fail(std::string* error, const std::string& text, int err) {
  if (error) *error = text + " (" + std::strerror(err) + ")";
  return false;
}

}  // namespace

bool IsMarkedReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

bool RefusedAsReadOnly(const std::string& path, std::string* error) {
  if (!IsMarkedReadOnly(path)) return false;
  if (error)
    *error = "읽기 전용 파일이라 저장하지 않았습니다: " + path +
             "\n파일의 읽기 전용을 풀고 다시 저장하세요.";
  return true;
}

bool ReplacePhotoFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (RefusedAsReadOnly(path, error)) return false;
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  // A short name of our own: the photo's name plus a suffix could pass the name limit.
  const std::string folder = FolderOf(path);
  std::string tmpl = folder + "/.brimvale-save-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return Fail(error, "폴더에 임시 파일을 만들 수 없어 저장하지 않았습니다: " + folder, errno);
  const std::string tmp(name.data());
  const auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, "사진을 저장하지 못했습니다: " + path, err);
  };
  if (existed) {
    // The group first: changing it may clear the set-group bit the mode then puts back.
    if (old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a group of ours: the file takes our group, as any file we make.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  } else if (::fchmod(fd, 0644) != 0) {
    return abandon(errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, "사진을 저장하지 못했습니다: " + path, err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, "사진을 저장하지 못했습니다: " + path, err);
  }
  // The rename is durable only once the folder is flushed.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace brimvale
