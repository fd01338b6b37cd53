// Which of two version texts of the update manifest is the newer.
#include "launcher/version_order.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(VersionOrder, NumbersCompareAsNumbersAndTextByItsBytes) {
  const struct {
    const char* listed;
    const char* installed;
    bool newer;
  } cases[] = {
      {"1.1", "1.0", true},
      {"1.0", "1.1", false},
      {"1.0", "1.0", false},
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"1.0.1", "1.0", true},
      {"1.0", "1.0.1", false},
      {"2", "10", false},
      {"010", "9", true},  // leading zeros do not count
      {"10", "010", false},
      {"1.0b", "1.0a", true},
      {"2008.07.15", "2008.7.14", true},
      {"123456789012345678901234567890", "99999999999999999999", true},  // any length
      {"1.0", "", true},  // nothing installed: anything listed is newer
      {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNewerVersion(c.listed, c.installed), c.newer) << c.listed << " / " << c.installed;
  EXPECT_EQ(CompareVersions("1.2.3", "1.2.3"), 0);
  EXPECT_LT(CompareVersions("1.2", "1.2.3"), 0);
}

}  // namespace
}  // namespace brimvale
