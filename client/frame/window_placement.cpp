/*
 * Works out window and control positions by integer arithmetic on the sizes passed in; it touches
 * no window and keeps no state.
 */
#include "client/frame/window_placement.h"

namespace brimvale {

WindowRect PlaceMainWindow(int screenWidth, int screenHeight) {
  WindowRect r;
  r.width = kMainWindowWidth;
  r.left = screenWidth > kMainWindowWidth ? (screenWidth - kMainWindowWidth) / 2 : 0;
  // Low screens give up height: 1366x768 gives 718 rows at top 0, 780 high gives 680 at top 50,
  // and 1280x1024 gives 768 at top 128, left 140.
  if (screenHeight <= 768) {
    r.height = screenHeight - 50;
    r.top = 0;
  } else if (screenHeight < 800) {
    r.height = screenHeight - 100;
    r.top = 50;
  } else {
    r.height = 768;
    r.top = (screenHeight - 768) / 2;
  }
  return r;
}

WindowRect ClientRectWithin(const WindowRect& outer, const FrameExtents& frame) {
  return {outer.left + frame.left, outer.top + frame.top, outer.width - frame.left - frame.right,
          outer.height - frame.top - frame.bottom};
}

BottomBarLefts LayoutBottomBar(int panelWidth, const BottomBarWidths& w) {
  constexpr int kMargin = 7;
  BottomBarLefts l;
  l.nextStep = panelWidth - w.nextStep - kMargin;
  l.returnExplore = panelWidth - w.returnExplore - kMargin;
  // The three order buttons sit edge to edge: in a bar of 1000 with widths of 100 each, del, add
  // and next start at 693, 793 and 893.
  l.orderNext = panelWidth - w.orderNext - kMargin;
  l.orderAdd = panelWidth - w.orderAdd - w.orderNext - kMargin;
  l.orderDel = panelWidth - w.orderDel - w.orderAdd - w.orderNext - kMargin;
  return l;
}

int GuideMenuLeft(int tileWidth, int menuWidth) { return tileWidth - menuWidth - 20; }

NavigatorSpot PlaceNavigator(int mainLeft, int mainTop, int editWidth, int editHeight,
                             int naviWidth, int naviHeight) {
  return {mainLeft + editWidth - naviWidth - 5, mainTop + editHeight - naviHeight + 50};
}

}  // namespace brimvale
