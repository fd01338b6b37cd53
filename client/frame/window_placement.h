#pragma once
// Where the main window goes on a screen of a given size, and where the frame's
// right-aligned controls go when their panel is resized.
namespace brimvale {

struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

constexpr int kMainWindowWidth = 1000;

// The main window's rectangle on a screen of screenWidth x screenHeight pixels.
WindowRect PlaceMainWindow(int screenWidth, int screenHeight);

// How far the window frame reaches out of the client area on each side; all 0 until the
// window manager has framed the window.
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

// The client rectangle whose window, frame included, fills outer.
WindowRect ClientRectWithin(const WindowRect& outer, const FrameExtents& frame);

// Left edges of the bottom bar's buttons for a bar panelWidth wide.
struct BottomBarWidths {
  int nextStep = 0;
  int returnExplore = 0;
  int orderDel = 0;
  int orderAdd = 0;
  int orderNext = 0;
};
struct BottomBarLefts {
  int nextStep = 0;
  int returnExplore = 0;
  int orderDel = 0;
  int orderAdd = 0;
  int orderNext = 0;
  bool operator==(const BottomBarLefts&) const = default;
};
BottomBarLefts LayoutBottomBar(int panelWidth, const BottomBarWidths& widths);

// Left edge of the guide menu in the top strip.
int GuideMenuLeft(int tileWidth, int menuWidth);

// The navigator keeps to the lower right corner of the editor area, computed from the main
// window's position before it moves.
struct NavigatorSpot {
  int left = 0;
  int top = 0;
  bool operator==(const NavigatorSpot&) const = default;
};
NavigatorSpot PlaceNavigator(int mainLeft, int mainTop, int editWidth, int editHeight,
                             int naviWidth, int naviHeight);

}  // namespace brimvale
