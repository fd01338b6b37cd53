#include "client/metadata/orientation.h"

namespace brimvale {

int NormalOrientation(std::int64_t value) {
  return value >= 1 && value <= 8 ? static_cast<int>(value) : kOrientationUpright;
}

bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

int InverseOrientation(int orientation) {
  // The quarter turns undo each other; mirrors and the half turn undo themselves.
  switch (NormalOrientation(orientation)) {
    case 6:
      return 8;
    case 8:
      return 6;
    default:
      return NormalOrientation(orientation);
  }
}

GridSize ShownSize(int storedWidth, int storedHeight, int orientation) {
  if (SwapsAxes(orientation)) return {storedHeight, storedWidth};
  return {storedWidth, storedHeight};
}

GridSize StoredSize(int shownWidth, int shownHeight, int orientation) {
  return ShownSize(shownWidth, shownHeight, orientation);  // a swap undoes itself
}

GridPoint StoredToShown(GridPoint p, GridSize stored, int orientation) {
  // The stored grid is what the inverse turn shows; its own stored grid is the shown one.
  const GridSize shown = ShownSize(stored.width, stored.height, orientation);
  return ShownToStored(p, shown, InverseOrientation(orientation));
}

GridPoint ShownToStored(GridPoint p, GridSize stored, int orientation) {
  const int w = stored.width, h = stored.height;
  switch (NormalOrientation(orientation)) {
    case 2:
      return {w - 1 - p.x, p.y};
    case 3:
      return {w - 1 - p.x, h - 1 - p.y};
    case 4:
      return {p.x, h - 1 - p.y};
    case 5:
      return {p.y, p.x};
    case 6:
      return {p.y, h - 1 - p.x};
    case 7:
      return {w - 1 - p.y, h - 1 - p.x};
    case 8:
      return {w - 1 - p.y, p.x};
    default:
      return p;
  }
}

GridRect ShownRectToStored(const GridRect& r, GridSize shown, int orientation) {
  // Edges rather than pixels: the far edge of a mirrored axis is size - (start + extent).
  const int sw = shown.width, sh = shown.height;
  const int farX = sw - r.left - r.width, farY = sh - r.top - r.height;
  switch (NormalOrientation(orientation)) {
    case 2:
      return {farX, r.top, r.width, r.height};
    case 3:
      return {farX, farY, r.width, r.height};
    case 4:
      return {r.left, farY, r.width, r.height};
    case 5:
      return {r.top, r.left, r.height, r.width};
    case 6:
      return {r.top, farX, r.height, r.width};
    case 7:
      return {farY, farX, r.height, r.width};
    case 8:
      return {farY, r.left, r.height, r.width};
    default:
      return r;
  }
}

GridRect StoredRectToShown(const GridRect& r, GridSize stored, int orientation) {
  return ShownRectToStored(r, stored, InverseOrientation(orientation));
}

}  // namespace brimvale
