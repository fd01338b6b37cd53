/*
 * Pins the number formatting and rounding helpers with tables of inputs and expected results; the
 * table loops stream the input so that a failure names its row. Two tie rules stand side by side
 * and must not be merged: FormatOneDecimal and MulDiv send halves away from zero, while
 * RoundHalfEven and DivRoundHalfEven send them to the even neighbour. A half such as 2.5 becomes 3
 * under the first rule and 2 under the second.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/number_format.h"
#include "common/rounding.h"

namespace brimvale {
namespace {

TEST(FormatCount, ThousandsSeparators) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(FormatCount(v), text) << v;
}

TEST(FormatOneDecimal, RoundsHalvesAwayFromZeroOnTheDecimalValue) {
  // 0.15 and 9.95 are stored as doubles slightly below their written value, so rounding the raw
  // binary value would give 0.1 and 9.9. A negative value that rounds to zero loses its sign.
  const std::pair<double, const char*> cases[] = {
      {0, "0.0"},
      {0.04, "0.0"},
      {0.05, "0.1"},
      {0.15, "0.2"},
      {0.25, "0.3"},
      {1.0, "1.0"},
      {9.95, "10.0"},
      {999.95, "1,000.0"},
      {1234.25, "1,234.3"},
      {1234567.8, "1,234,567.8"},
      {-2.25, "-2.3"},
      {-0.04, "0.0"},
      {0.004, "0.0"},
      {12.34, "12.3"},
      {3.0 / 1048576 * 1048576, "3.0"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(FormatOneDecimal(v), text) << v;
}

TEST(MulDiv, ExactProductRoundedHalvesAwayFromZero) {
  struct Case {
    std::int32_t a, b, c, want;
  };
  // -1 marks a failure but is also a valid quotient: 1*1/-2 is -0.5, which rounds to -1.
  const Case cases[] = {
      {10, 10, 4, 25},        {5, 1, 2, 3},
      {-5, 1, 2, -3},         {5, -1, 2, -3},
      {-5, -1, 2, 3},         {7, 1, 3, 2},
      {8, 1, 3, 3},           {1, 1, -2, -1},
      {3008, 75, 2000, 113},  {2000000000, 3, 4, 1500000000},  // product beyond 32 bits stays exact
      {1, 1, 0, -1},                                           // division by zero
      {2000000000, 2, 1, -1},                                  // result beyond 32 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rounding, HalvesToEven) {
  const std::pair<double, std::int64_t> cases[] = {
      {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},       {-0.5, 0},        {-1.5, -2},
      {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1270.0, 1270}, {8.9 * 100, 890}, {12.7 * 100, 1270},
  };
  for (auto [x, want] : cases) EXPECT_EQ(RoundHalfEven(x), want) << x;
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so these results
  // have to be chosen before a cast.
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());

  const std::tuple<std::int64_t, std::int64_t, std::int64_t> divs[] = {
      {5, 2, 2},  {7, 2, 4},  {-5, 2, -2}, {-7, 2, -4}, {5, -2, -2},
      {10, 4, 2}, {11, 4, 3}, {9, 4, 2},   {6, 3, 2},
  };
  for (auto [n, d, want] : divs) EXPECT_EQ(DivRoundHalfEven(n, d), want) << n << "/" << d;
}

}  // namespace
}  // namespace brimvale
