/*
 * Scales sizes into a square box and compares aspects by ratio, in plain arithmetic with no state.
 */
#include "client/imaging/fit_size.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"

namespace brimvale {

GridSize FitSquare(int w, int h, int side) {
  if (w <= side && h <= side) return {w, h};
  // The longer side takes the box, so 4000 x 3000 in 256 gives 256 x 192; max keeps a very thin
  // picture from rounding to 0.
  if (w >= h) return {side, std::max(1, MulDiv(side, h, w))};
  return {std::max(1, MulDiv(side, w, h)), side};
}

bool HasShapeOf(int w, int h, int photoWidth, int photoHeight, double tolerance) {
  if (w < 1 || h < 1 || photoWidth < 1 || photoHeight < 1) return false;
  const double have = static_cast<double>(w) / h;
  const double want = static_cast<double>(photoWidth) / photoHeight;
  return std::fabs(have / want - 1.0) <= tolerance;
}

double ReducedCopyTolerance(int w, int h) { return 0.02 + 1.0 / std::max(1, std::min(w, h)); }

}  // namespace brimvale
