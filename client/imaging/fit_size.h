#pragma once
// Sizes of reduced pictures and whether two pictures have the same shape.
#include "client/metadata/orientation.h"

namespace brimvale {

// The largest size of w x h's aspect inside a side x side box, never enlarged; never below
// one pixel a side (rounded to nearest, halves up).
GridSize FitSquare(int w, int h, int side);

// Whether a w x h picture has the shape (aspect) of a photoWidth x photoHeight one, within
// `tolerance` of relative difference. False for any side below 1.
bool HasShapeOf(int w, int h, int photoWidth, int photoHeight, double tolerance);

// The tolerance for a reduced copy of w x h made elsewhere (a thumbnail cache entry): 2 % and
// one pixel of rounding of its shorter side.
double ReducedCopyTolerance(int w, int h);

}  // namespace brimvale
