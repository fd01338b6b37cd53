/*
 * Turns a version record into a small code in two steps: the platform picks the family, then the
 * version numbers or the service-pack text pick the row. The running system's record is filled
 * from uname but keeps kPlatformOther, so its code is 0 whatever its release says.
 */
#include "common/os_version.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace brimvale {
namespace {

// The second character of the service-pack text with blanks and control characters trimmed
// from both ends; 0 when it is shorter.
char SecondServicePackChar(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return end - begin >= 2 ? text[begin + 1] : '\0';
}

int Win9xCode(const OsVersionRecord& r) {
  switch (r.Minor) {
    case 0:
      return SecondServicePackChar(r.ServicePack) == 'B' ? 4 : 3;
    case 10:
      return SecondServicePackChar(r.ServicePack) == 'A' ? 6 : 5;
    case 90:
      // The build is compared whole: its high word 0x045A is 4 and 90, the version again, so a
      // record with only the low word gives 0.
      return r.Build == 0x045A0BB8u ? 7 : 0;
    default:
      return 2;
  }
}

int NtCode(const OsVersionRecord& r) {
  switch (r.Major) {
    case 3:
      return 9;
    case 4:
      return 10;
    case 5:
      // Tested first, since 11 + 3 would give 14, the code of major 6.
      if (r.Minor >= 3) return 8;
      return 11 + static_cast<int>(r.Minor);  // 5.0 -> 11, 5.1 -> 12, 5.2 -> 13
    case 6:
      return 14;
    default:
      return 0;
  }
}

}  // namespace

int OsVersionCode(const OsVersionRecord& record) {
  switch (record.PlatformId) {
    case kPlatformWin32s:
      return 1;
    case kPlatformWin9x:
      return Win9xCode(record);
    case kPlatformNt:
      return NtCode(record);
    default:
      return 0;
  }
}

OsVersionRecord QueryOsVersion() {
  OsVersionRecord record;
  record.PlatformId = kPlatformOther;
  utsname name{};
  if (uname(&name) == 0) {
    // "6.1.0-13-amd64": major and minor from the release text.
    char* rest = nullptr;
    record.Major = static_cast<std::uint32_t>(std::strtoul(name.release, &rest, 10));
    // strtoul leaves rest at the first character after the digits; without a dot there, Minor
    // stays 0.
    if (rest && *rest == '.')
      record.Minor = static_cast<std::uint32_t>(std::strtoul(rest + 1, &rest, 10));
    record.ServicePack = name.sysname;
  }
  return record;
}

int OsVersionCode() { return OsVersionCode(QueryOsVersion()); }

}  // namespace brimvale
