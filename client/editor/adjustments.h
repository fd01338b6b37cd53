#pragma once
// Pixel operations of the editor's adjustment page, as plain functions on an image buffer.
// They work on RGB and BGRA pictures (alpha is left alone). Operations that need a second
// frame take a scratch image from the caller so a session reuses one buffer for all steps.
#include <cstdint>

#include "client/imaging/image.h"

namespace brimvale {

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Turns by a multiple of 90 degrees; positive angles turn counter-clockwise. The result goes
// into dst (which may not be src); other angles copy the picture unchanged.
void RotateImage(const Image& src, int degrees, Image& dst);
void FlipHorizontal(Image& image);
void FlipVertical(Image& image);

// Every pixel becomes grey of value (21 R + 71 G + 8 B) / 100, integer division.
void ToGrey(Image& image);

// Adds r, g, b to the colour values, each clamped to 0..255.
void AddRgb(Image& image, int r, int g, int b);

// Gaussian blur with standard deviation sigma pixels, along rows then along columns; edges
// repeat the border pixel. Works in place with a few rows of its own (scratch is unused).
void GaussianBlur(Image& image, double sigma, Image& scratch);

// v + (v - m) * strength / 10, rounded (halves to even) and clamped, m the mean of that colour
// over the up to eight nearest pixels. scratch holds a copy of the picture.
void Sharpen(Image& image, int strength, Image& scratch);

// Inside the ellipse bounded by area (the whole picture when area is empty): where red
// dominates green and blue, red drops to the mean of green and blue.
void RemoveRedEye(Image& image, const PixelRect& area);

// True when pixel (x, y) lies inside the ellipse bounded by area.
bool InsideEllipse(const PixelRect& area, int x, int y);

// Puts back the pixels of before outside the ellipse bounded by area: an operation that
// ran over the whole picture then counts only inside the selection. Sizes must match.
void KeepOnlyInsideEllipse(Image& image, const Image& before, const PixelRect& area);

}  // namespace brimvale
