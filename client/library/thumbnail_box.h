#pragma once
// The box a thumbnail fits in, and the size a photo's thumbnail takes in it.
#include "client/imaging/image.h"

namespace brimvale {

constexpr int ThumbBoxWidth = 100;
constexpr int ThumbBoxHeight = ThumbBoxWidth * 3 / 4;                    // 75
constexpr int CaptionStripHeight = ThumbBoxWidth - ThumbBoxHeight - 10;  // 15

struct ThumbSize {
  int width = 0;
  int height = 0;
};

// The thumbnail size of a w x h photo: no enlargement below the box, else the largest size
// of the photo's aspect inside ThumbBoxWidth x ThumbBoxHeight (MulDiv rounding).
ThumbSize FitIntoBox(int w, int h);
// The same inside the box of a screen whose pixel ratio is `ratio`: the layout keeps the box's
// size, the picture has ratio times its pixels (ratios up to 1 give the box itself).
ThumbSize FitIntoBox(int w, int h, double ratio);
ThumbSize ThumbBoxAt(double ratio);

// A thumbnail picture made for a scaled screen brought back into the box (what the service
// receives); one inside the box is left as it is. False when it cannot be scaled.
bool ShrinkIntoThumbBox(Image& picture);

}  // namespace brimvale
