/*
 * Checks that a new throttle answers true on steps 3 and 6 of seven, and false otherwise.
 */
#include "client/order/scroll_throttle.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(ScrollRepaintThrottle, EveryThirdStepRepaints) {
  ScrollRepaintThrottle t;
  std::string seen;
  for (int i = 0; i < 7; ++i) seen += t.OnVerticalScroll() ? 'R' : '.';
  EXPECT_EQ(seen, "..R..R.");
}

}  // namespace
}  // namespace brimvale
