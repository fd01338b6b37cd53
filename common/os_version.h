#pragma once
// The operating-system version code shared by the client and the launcher: a pure function
// of a version record, so every row of its table can be checked without that system.
#include <cstdint>
#include <string>

namespace brimvale {

// Platform ids as the version record carries them; anything else is another platform.
enum OsPlatformId : std::int32_t {
  kPlatformWin32s = 0,
  kPlatformWin9x = 1,
  kPlatformNt = 2,
  kPlatformOther = 99,  // what this platform reports about itself
};

struct OsVersionRecord {
  std::int32_t PlatformId = kPlatformOther;
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;  // the whole build number (9x: version in the high word)
  std::string ServicePack;  // service-pack text
};

// 0 to 14: 1 Win32s, 2..7 the 9x family, 8..14 the NT family, 0 for everything else.
int OsVersionCode(const OsVersionRecord& record);

// The record of the running system (kernel name and release); its code is 0 here.
OsVersionRecord QueryOsVersion();

// OsVersionCode of the running system.
int OsVersionCode();

}  // namespace brimvale
