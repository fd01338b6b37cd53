/*
 * Turns a picture by walking the source with two byte steps instead of mapping each pixel.
 * ShownToStored is asked for three points at most, which is enough because an orientation only
 * flips or swaps axes, so the steps stay constant over the grid.
 */
#include "client/imaging/orient_image.h"

#include <cstring>
#include <utility>

#include "client/metadata/orientation.h"

namespace brimvale {

void OrientImage(const Image& src, int orientation, Image& dst) {
  const GridSize stored{src.width, src.height};
  const GridSize shown = ShownSize(src.width, src.height, orientation);
  dst.Reset(shown.width, shown.height, src.format);
  if (src.Empty()) return;
  const int bpp = src.BytesPerPixel();
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(src.Stride());
  // Where shown pixel (0, 0) comes from, and the steps in the source for one shown pixel to
  // the right and one shown row down.
  auto at = [&](GridPoint p) {
    const GridPoint s = ShownToStored(p, stored, orientation);
    return static_cast<std::ptrdiff_t>(s.y) * stride + static_cast<std::ptrdiff_t>(s.x) * bpp;
  };
  // With orientation 6, a stored 4x3 picture of 3-byte pixels and stride 12 starts at its bottom
  // left: origin 24, stepX -12, stepY 3.
  const std::ptrdiff_t origin = at({0, 0});
  // A grid one pixel wide has no point (1, 0) to map, and its step is never needed.
  const std::ptrdiff_t stepX = shown.width > 1 ? at({1, 0}) - origin : 0;
  const std::ptrdiff_t stepY = shown.height > 1 ? at({0, 1}) - origin : 0;
  const std::uint8_t* base = src.pixels.data();
  for (int y = 0; y < shown.height; ++y) {
    const std::uint8_t* s = base + origin + stepY * y;
    std::uint8_t* d = dst.Row(y);
    // Shown rows run along stored rows unmirrored here, so a whole row is copied at once.
    if (stepX == bpp) {
      std::memcpy(d, s, dst.Stride());
      continue;
    }
    for (int x = 0; x < shown.width; ++x, s += stepX, d += bpp) std::memcpy(d, s, bpp);
  }
}

void OrientImage(Image& image, int orientation) {
  if (NormalOrientation(orientation) == kOrientationUpright) return;
  Image turned;
  OrientImage(image, orientation, turned);
  image = std::move(turned);
}

}  // namespace brimvale
