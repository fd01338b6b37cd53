#include "client/imaging/fit_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brimvale {
namespace {

// a * b / c with a 64-bit product, rounded to nearest, halves up (c > 0, a, b >= 0).
int MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  return static_cast<int>((a * b * 2 + c) / (2 * c));
}

}  // namespace

GridSize FitSquare(int w, int h, int side) {
  if (w <= side && h <= side) return {w, h};
  if (w >= h) return {side, std::max(1, MulDivRound(side, h, w))};
  return {std::max(1, MulDivRound(side, w, h)), side};
}

bool HasShapeOf(int w, int h, int photoWidth, int photoHeight, double tolerance) {
  if (w < 1 || h < 1 || photoWidth < 1 || photoHeight < 1) return false;
  const double have = static_cast<double>(w) / h;
  const double want = static_cast<double>(photoWidth) / photoHeight;
  return std::fabs(have / want - 1.0) <= tolerance;
}

double ReducedCopyTolerance(int w, int h) { return 0.02 + 1.0 / std::max(1, std::min(w, h)); }

}  // namespace brimvale
