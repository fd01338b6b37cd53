#include "common/progress_percent.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(ProgressPercent, RoundsUpAndStaysWithinTheBar) {
  struct Case {
    std::int64_t done, total;
    int percent;
  } cases[] = {
      {0, 1000, 0},
      {1, 1000, 1},
      {570, 1000, 57},
      {999, 1000, 100},
      {1000, 1000, 100},
      {5000, 1000, 100},  // an upload's framing and thumbnail pass the photo's size
      {-5, 1000, 0},
      // Nothing to do: done once anything moved, whichever bar asks.
      {10, 0, 100},
      {0, 0, 0},
      {10, -1, 100},
      // No overflow and no lost step for files of many gigabytes.
      {(std::int64_t{1} << 40) - 1, std::int64_t{1} << 40, 100},
      {std::int64_t{1} << 39, std::int64_t{1} << 40, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(ProgressPercent, MegabytesWithOneDecimalAndThousands) {
  EXPECT_EQ(MegabytesOf(1258291, 3565158), "1.2MB/3.4MB");
  EXPECT_EQ(MegabytesOf(1536LL * 1048576, 1536LL * 1048576), "1,536.0MB/1,536.0MB");
  EXPECT_EQ(MegabytesOf(0, 2684354560), "0.0MB/2,560.0MB");
}

}  // namespace
}  // namespace brimvale
