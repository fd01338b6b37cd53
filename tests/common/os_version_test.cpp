#include "common/os_version.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

struct Row {
  int platform;
  unsigned major, minor, build;
  const char* servicePack;
  int code;
};

TEST(OsVersionCode, EveryRowOfTheTable) {
  const Row rows[] = {
      {kPlatformWin32s, 3, 10, 0, "", 1},
      {kPlatformWin9x, 4, 3, 0, "", 2},            // minor other than 0, 10, 90
      {kPlatformWin9x, 4, 0, 0, " A ", 3},         // 95, no B
      {kPlatformWin9x, 4, 0, 0, "", 3},            // too short to have a second character
      {kPlatformWin9x, 4, 0, 0, " xB ", 4},        // trimmed "xB": second character B (OSR2)
      {kPlatformWin9x, 4, 0, 0, "  B", 3},         // trimmed "B": no second character
      {kPlatformWin9x, 4, 10, 0, " A ", 5},        // 98: trimmed "A" has no second character
      {kPlatformWin9x, 4, 10, 0, " xA", 6},        // 98 SE
      {kPlatformWin9x, 4, 10, 0, "xa", 5},         // case matters
      {kPlatformWin9x, 4, 90, 0x045A0BB8, "", 7},  // Me
      {kPlatformWin9x, 4, 90, 0x0BB8, "", 0},      // minor 90 with another build
      {kPlatformNt, 5, 3, 0, "", 8},
      {kPlatformNt, 5, 7, 0, "", 8},
      {kPlatformNt, 3, 51, 0, "", 9},
      {kPlatformNt, 4, 0, 0, "", 10},
      {kPlatformNt, 5, 0, 0, "", 11},
      {kPlatformNt, 5, 1, 0, "", 12},
      {kPlatformNt, 5, 2, 0, "", 13},
      {kPlatformNt, 6, 0, 0, "", 14},
      {kPlatformNt, 6, 3, 0, "", 14},
      {kPlatformNt, 10, 0, 0, "", 0},  // NT with a major version outside 3..6
      {kPlatformNt, 2, 0, 0, "", 0},
      {3, 6, 0, 0, "", 0},  // another platform id
      {kPlatformOther, 6, 1, 0, "Linux", 0},
  };
  for (const Row& r : rows) {
    OsVersionRecord rec{r.platform, r.major, r.minor, r.build, r.servicePack};
    EXPECT_EQ(OsVersionCode(rec), r.code)
        << "platform " << r.platform << " " << r.major << "." << r.minor << " build " << r.build
        << " sp '" << r.servicePack << "'";
  }
}

TEST(OsVersionCode, RunningSystemIsNotWindows) {
  EXPECT_EQ(QueryOsVersion().PlatformId, kPlatformOther);
  EXPECT_EQ(OsVersionCode(), 0);
}

}  // namespace
}  // namespace brimvale
