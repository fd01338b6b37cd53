#include "client/frame/window_placement.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(WindowPlacement, ScreenSizes) {
  struct Case {
    int w, h;
    WindowRect expected;
  } cases[] = {
      {1024, 768, {12, 0, 1000, 718}},
      {1280, 800, {140, 16, 1000, 768}},
      {1280, 780, {140, 50, 1000, 680}},
      {800, 600, {0, 0, 1000, 550}},
      // Band edges: 768 is still "up to 768", 769 and 799 the middle band, 800 the last.
      {1000, 769, {0, 50, 1000, 669}},
      {1001, 799, {0, 50, 1000, 699}},
      {1920, 1080, {460, 156, 1000, 768}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceMainWindow(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

TEST(WindowPlacement, ClientRectLeavesRoomForTheFrame) {
  const WindowRect outer{140, 16, 1000, 768};
  EXPECT_EQ(ClientRectWithin(outer, {}), outer);
  // A title bar of 30 and borders of 4 stay inside the 1280 x 800 screen's rectangle.
  EXPECT_EQ(ClientRectWithin(outer, {4, 30, 4, 4}), (WindowRect{144, 46, 992, 734}));
}

TEST(WindowPlacement, BottomBarButtonsTouchAtTheRight) {
  BottomBarWidths w{120, 110, 90, 80, 100};
  BottomBarLefts l = LayoutBottomBar(1000, w);
  EXPECT_EQ(l.nextStep, 1000 - 120 - 7);
  EXPECT_EQ(l.returnExplore, 1000 - 110 - 7);
  EXPECT_EQ(l.orderNext, 893);
  EXPECT_EQ(l.orderAdd + w.orderAdd, l.orderNext);
  EXPECT_EQ(l.orderDel + w.orderDel, l.orderAdd);
}

TEST(WindowPlacement, GuideMenuAndNavigator) {
  EXPECT_EQ(GuideMenuLeft(1000, 147), 833);
  // Main window at 140,16; editor area 980 x 600; navigator 200 x 150.
  EXPECT_EQ(PlaceNavigator(140, 16, 980, 600, 200, 150), (NavigatorSpot{915, 516}));
}

}  // namespace
}  // namespace brimvale
