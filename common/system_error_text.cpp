/*
 * Puts a Korean cause in front of the system's own message for an errno value, or gives that
 * message alone.
 */
#include "common/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace brimvale {
namespace {

const char* KoreanCause(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "권한이 없습니다";
    case EROFS:
      return "읽기 전용 파일 시스템입니다";
    case ENOSPC:
    case EDQUOT:
      return "디스크 공간이 부족합니다";
    case ENOENT:
      return "파일이나 폴더가 없습니다";
    case ENAMETOOLONG:
      return "파일 이름이 너무 깁니다";
    default:
      return nullptr;
  }
}

}  // namespace

std::string SystemErrorText(int err) {
  // Copied at once, since strerror may reuse its buffer on a later call.
  const std::string system = std::strerror(err);
  const char* korean = KoreanCause(err);
  return korean ? std::string(korean) + " (" + system + ")" : system;
}

}  // namespace brimvale
