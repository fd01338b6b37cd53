#pragma once
// The EXIF Orientation tag as geometry: the eight ways a stored pixel grid is turned or
// mirrored to be shown upright, and the mapping of points and rectangles between the stored
// grid and the shown (upright) one. Plain integer arithmetic; no pixels here.
#include <cstdint>

namespace brimvale {

// 1 as stored, 2 mirrored left-right, 3 turned 180, 4 mirrored top-bottom, 5 mirrored across
// the main diagonal, 6 turned a quarter clockwise, 7 mirrored across the other diagonal,
// 8 turned a quarter counter-clockwise.
constexpr int kOrientationUpright = 1;

// The tag's value when it is one of the eight, else 1.
int NormalOrientation(std::int64_t value);
// Orientations 5 to 8 show the stored width as height.
bool SwapsAxes(int orientation);
// The orientation that turns a picture shown by `orientation` back to its stored grid.
int InverseOrientation(int orientation);

struct GridSize {
  int width = 0;
  int height = 0;
  bool operator==(const GridSize&) const = default;
};
struct GridPoint {
  int x = 0;
  int y = 0;
  bool operator==(const GridPoint&) const = default;
};
struct GridRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const GridRect&) const = default;
};

// The size a stored w x h picture is shown at.
GridSize ShownSize(int storedWidth, int storedHeight, int orientation);
// The stored size of a picture shown at w x h.
GridSize StoredSize(int shownWidth, int shownHeight, int orientation);

// Pixel (x, y) of the stored grid and where it is shown, and back.
GridPoint StoredToShown(GridPoint p, GridSize stored, int orientation);
GridPoint ShownToStored(GridPoint p, GridSize stored, int orientation);

// A rectangle of whole pixels of the shown grid (w x h, the shown size) and the same pixels in
// the stored grid, and back. Exact: no rounding, a centred rectangle stays centred.
GridRect ShownRectToStored(const GridRect& r, GridSize shown, int orientation);
GridRect StoredRectToShown(const GridRect& r, GridSize stored, int orientation);

}  // namespace brimvale
