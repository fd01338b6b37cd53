// The environment the web view's engine gets before the application starts.
#include "client/service/web_engine_start.h"

#include <gtest/gtest.h>

using namespace brimvale;

// Two settings change, and each is expected to have its own note.
TEST(WebEngineStart, RootWithoutGpuGetsBothAndSaysSo) {
  WebEngineStartPlan plan = PlanWebEngineStart({.root = true, .hasGpu = false});
  EXPECT_EQ(plan.disableSandbox, "1");
  EXPECT_EQ(plan.chromiumFlags, "--disable-gpu");
  EXPECT_EQ(plan.notes.size(), 2u);
}

TEST(WebEngineStart, OrdinaryUserWithGpuChangesNothing) {
  WebEngineStartPlan plan = PlanWebEngineStart({.root = false, .hasGpu = true});
  // Empty optionals mean that nothing is to be set, which is different from setting an empty
  // value.
  EXPECT_FALSE(plan.disableSandbox);
  EXPECT_FALSE(plan.chromiumFlags);
  EXPECT_TRUE(plan.notes.empty());
}

TEST(WebEngineStart, UserValuesAreKeptAndFlagsAddedTo) {
  struct Case {
    std::optional<std::string> flags;
    std::optional<std::string> expected;
  };
  // No expected value means the flags need no change because --disable-gpu is already there. It
  // must match as a whole flag: --disable-gpu-compositing only begins with it, so the flag is
  // still added. Empty flags give no leading space.
  for (const Case& c :
       {Case{"--lang=ko", "--lang=ko --disable-gpu"}, Case{"--disable-gpu", std::nullopt},
        Case{"--lang=ko --disable-gpu", std::nullopt},
        Case{"--disable-gpu-compositing", "--disable-gpu-compositing --disable-gpu"},
        Case{"", "--disable-gpu"}}) {
    WebEngineStartPlan plan = PlanWebEngineStart(
        {.root = true, .hasGpu = false, .disableSandbox = "0", .chromiumFlags = c.flags});
    EXPECT_FALSE(plan.disableSandbox) << "a value the user set stays";
    EXPECT_EQ(plan.chromiumFlags, c.expected) << c.flags.value_or("(unset)");
  }
}
