/*
 * Fits photo sizes into the thumbnail box, trying the full box height first and the full box width
 * when that comes out too wide, and shrinks pictures by the same arithmetic.
 */
#include "client/library/thumbnail_box.h"

#include <algorithm>
#include <cmath>

#include "client/imaging/resample.h"
#include "common/rounding.h"

namespace brimvale {

ThumbSize ThumbBoxAt(double ratio) {
  // Written as a negation so that NaN also gets the plain box; a ratio of 2 gives 200 x 150, and 8
  // or more gives 800 x 600.
  if (!(ratio > 1.0)) return {ThumbBoxWidth, ThumbBoxHeight};
  return {static_cast<int>(std::lround(ThumbBoxWidth * std::min(ratio, 8.0))),
          static_cast<int>(std::lround(ThumbBoxHeight * std::min(ratio, 8.0)))};
}

ThumbSize FitIntoBox(int w, int h) { return FitIntoBox(w, h, 1.0); }

ThumbSize FitIntoBox(int w, int h, double ratio) {
  if (w <= 0 || h <= 0) return {std::max(w, 0), std::max(h, 0)};
  const ThumbSize box = ThumbBoxAt(ratio);
  if (w < box.width && h < box.height) return {w, h};
  // 4000 x 2000 at ratio 1 first gives 150 x 75, which is too wide, and so becomes 100 x 50.
  ThumbSize t{MulDiv(box.height, w, h), box.height};
  // -1: too wide to count in 32 bits, so wider than the box.
  if (t.width < 0 || t.width > box.width) t = {box.width, MulDiv(box.width, h, w)};
  // A sliver of a photo (4000 x 10) still gets one row.
  t.width = std::max(t.width, 1);
  t.height = std::max(t.height, 1);
  return t;
}

bool ShrinkIntoThumbBox(Image& picture) {
  const ThumbSize box = FitIntoBox(picture.width, picture.height);
  if (box.width == picture.width && box.height == picture.height) return true;
  return ScaleImageTo(picture, box.width, box.height);
}

}  // namespace brimvale
