/*
 * Edits pixel buffers for the photo editor: turns, mirrors, colour shifts, blur, sharpening and
 * red-eye repair. RotateImage writes to a separate destination, while the other operations change
 * the picture they are given. Colour operations take their byte offsets from a small channel map,
 * so one loop serves both byte orders; the geometric ones move whole pixels by their byte count.
 * Elliptical selections are applied either during the operation or afterwards, by restoring pixels
 * from a copy taken before it.
 */
#include "client/editor/adjustments.h"

// The pixel loops are worth the wider vectorisation of -O3 (a 12 MP step within 0.1 s).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace brimvale {
namespace {

// Byte offsets of the colours within one pixel, and the step to the next pixel.
struct Channels {
  int r, g, b, bpp;
};

Channels ChannelsOf(const Image& image) {
  // Any format other than kBgra32 is walked as three-byte RGB.
  if (image.format == PixelFormat::kBgra32) return {2, 1, 0, 4};
  return {0, 1, 2, 3};
}

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// num / den rounded to the nearest integer, halves to the even neighbour; den > 0.
int RoundHalfEven(int num, int den) {
  int q = num / den;
  int r = num % den;
  // Division truncates towards zero, so a negative remainder is moved up to make q the floor: -7 /
  // 2 gives q = -3, r = -1, which become -4 and 1.
  if (r < 0) {
    r += den;
    --q;
  }
  // An exact half goes up only from an odd q: 5 / 2 stays 2, 7 / 2 becomes 4.
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  return q;
}

}  // namespace

void RotateImage(const Image& src, int degrees, Image& dst) {
  // Brings negative and large angles into 0..359, so -90 becomes 270 and 450 becomes 90.
  const int turn = ((degrees % 360) + 360) % 360;
  const int bpp = src.BytesPerPixel();
  const int w = src.width, h = src.height;
  if (turn == 90 || turn == 270) {
    dst.Reset(h, w, src.format);
  } else {
    dst.Reset(w, h, src.format);
  }
  if (turn == 0 || turn % 90 != 0) {
    std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
    return;
  }
  // Tiles keep both the reads and the writes within the cache on large frames.
  constexpr int kTile = 64;
  for (int ty = 0; ty < h; ty += kTile) {
    for (int tx = 0; tx < w; tx += kTile) {
      const int ye = std::min(h, ty + kTile), xe = std::min(w, tx + kTile);
      for (int y = ty; y < ye; ++y) {
        const std::uint8_t* s = src.Row(y) + static_cast<std::size_t>(tx) * bpp;
        for (int x = tx; x < xe; ++x, s += bpp) {
          int dx, dy;
          // The top-right source pixel (w - 1, 0) lands at (0, 0).
          if (turn == 90) {  // counter-clockwise
            dx = y;
            dy = w - 1 - x;
          } else if (turn == 270) {  // clockwise
            dx = h - 1 - y;
            dy = x;
          } else {
            dx = w - 1 - x;
            dy = h - 1 - y;
          }
          std::memcpy(dst.Row(dy) + static_cast<std::size_t>(dx) * bpp, s, bpp);
        }
      }
    }
  }
}

void FlipHorizontal(Image& image) {
  const int bpp = image.BytesPerPixel();
  std::uint8_t tmp[4];
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = image.Row(y);
    // The indexes meet in the middle, so the centre column of an odd width stays put.
    for (int a = 0, b = image.width - 1; a < b; ++a, --b) {
      std::memcpy(tmp, row + a * bpp, bpp);
      std::memcpy(row + a * bpp, row + b * bpp, bpp);
      std::memcpy(row + b * bpp, tmp, bpp);
    }
  }
}

void FlipVertical(Image& image) {
  std::vector<std::uint8_t> tmp(image.Stride());
  for (int a = 0, b = image.height - 1; a < b; ++a, --b) {
    std::memcpy(tmp.data(), image.Row(a), tmp.size());
    std::memcpy(image.Row(a), image.Row(b), tmp.size());
    std::memcpy(image.Row(b), tmp.data(), tmp.size());
  }
}

void ToGrey(Image& image) {
  const Channels c = ChannelsOf(image);
  std::uint8_t* p = image.pixels.data();
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  for (std::size_t i = 0; i < n; ++i, p += c.bpp) {
    // The weights add up to 100, so white stays 255 and greys keep their value; pure red gives
    // 5355 / 100 = 53.
    const auto v = static_cast<std::uint8_t>((21 * p[c.r] + 71 * p[c.g] + 8 * p[c.b]) / 100);
    p[c.r] = p[c.g] = p[c.b] = v;
  }
}

void AddRgb(Image& image, int r, int g, int b) {
  const Channels c = ChannelsOf(image);
  // One table per colour does the clamping once for each possible value instead of once per pixel.
  std::uint8_t lut[3][256];
  const int add[3] = {r, g, b};
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < 256; ++v) lut[k][v] = Clamp255(v + add[k]);
  std::uint8_t* p = image.pixels.data();
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  for (std::size_t i = 0; i < n; ++i, p += c.bpp) {
    p[c.r] = lut[0][p[c.r]];
    p[c.g] = lut[1][p[c.g]];
    p[c.b] = lut[2][p[c.b]];
  }
}

void GaussianBlur(Image& image, double sigma, Image& scratch) {
  if (image.Empty() || sigma <= 0) return;
  // Three standard deviations each side: sigma 2.0 gives radius 6 and 13 taps.
  const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
  const int taps = 2 * radius + 1;
  // Weights summing to exactly 256: a 16-bit sum holds 255 x 256, which lets the compiler
  // work on many values at once.
  std::vector<double> wf(taps);
  double sum = 0;
  for (int i = 0; i < taps; ++i) {
    const double d = i - radius;
    wf[i] = std::exp(-d * d / (2 * sigma * sigma));
    sum += wf[i];
  }
  std::vector<std::uint16_t> w(taps);
  int total = 0;
  for (int i = 0; i < taps; ++i) {
    w[i] = static_cast<std::uint16_t>(std::lround(wf[i] / sum * 256));
    total += w[i];
  }
  // The centre weight absorbs the rounding error. Sigma 0.5 rounds to 0, 27, 201, 27, 0, which
  // sums to 255, so the centre becomes 202.
  w[radius] = static_cast<std::uint16_t>(w[radius] + 256 - total);

  const int bpp = image.BytesPerPixel();
  const int width = image.width, height = image.height;
  const int rowBytes = width * bpp;
  // The row pass fills a ring of 2 r + 1 rows; each output row is written back in place as
  // soon as the rows below it are in the ring (the rows it overwrites are no longer read).
  (void)scratch;
  std::vector<std::uint8_t> ring(static_cast<std::size_t>(taps) * rowBytes);
  // Any run of taps consecutive rows falls in distinct slots, so a new row replaces the one that
  // has just left the window.
  const auto ringRow = [&](int y) {
    return ring.data() + static_cast<std::size_t>(y % taps) * rowBytes;
  };
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(width + 2 * radius) * bpp);
  std::vector<std::uint16_t> acc(rowBytes);
  const auto rowPass = [&](int y) {
    const std::uint8_t* row = image.Row(y);
    // Repeats the first and last pixel so the taps need no bounds checks.
    for (int i = 0; i < radius; ++i) {
      std::memcpy(&padded[static_cast<std::size_t>(i) * bpp], row, bpp);
      std::memcpy(&padded[static_cast<std::size_t>(radius + width + i) * bpp],
                  row + (width - 1) * bpp, bpp);
    }
    std::memcpy(&padded[static_cast<std::size_t>(radius) * bpp], row, rowBytes);
    // Starting at 128, half of 256, makes the final shift round to nearest; the largest sum, 65280
    // + 128, still fits 16 bits.
    std::fill(acc.begin(), acc.end(), std::uint16_t{128});
    for (int k = 0; k < taps; ++k) {
      const std::uint8_t* s = &padded[static_cast<std::size_t>(k) * bpp];
      const std::uint16_t wk = w[k];
      std::uint16_t* a = acc.data();
      for (int i = 0; i < rowBytes; ++i) a[i] = static_cast<std::uint16_t>(a[i] + s[i] * wk);
    }
    std::uint8_t* out = ringRow(y);
    for (int i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(acc[i] >> 8);
  };
  int done = 0;  // rows through the row pass
  for (int y = 0; y < height; ++y) {
    // Row y must have been through the row pass before it is overwritten below. These calls also
    // use acc, so they have to finish before the column sums begin.
    for (; done < height && done <= y + radius; ++done) rowPass(done);
    std::fill(acc.begin(), acc.end(), std::uint16_t{128});
    for (int k = 0; k < taps; ++k) {
      // Clamping repeats the border rows, and the clamped row is still in the ring.
      const std::uint8_t* s = ringRow(std::clamp(y + k - radius, 0, height - 1));
      const std::uint16_t wk = w[k];
      std::uint16_t* a = acc.data();
      for (int i = 0; i < rowBytes; ++i) a[i] = static_cast<std::uint16_t>(a[i] + s[i] * wk);
    }
    std::uint8_t* out = image.Row(y);
    if (bpp == 4) {  // alpha is not blurred
      for (int i = 0; i < rowBytes; ++i)
        if ((i & 3) != 3) out[i] = static_cast<std::uint8_t>(acc[i] >> 8);
    } else {
      for (int i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(acc[i] >> 8);
    }
  }
}

void Sharpen(Image& image, int strength, Image& scratch) {
  // A negative strength is accepted and pulls each value towards its neighbours' mean.
  if (image.Empty() || strength == 0) return;
  // Neighbours are read from this copy; reading the picture itself would mix in values already
  // sharpened.
  scratch.Reset(image.width, image.height, image.format);
  std::memcpy(scratch.pixels.data(), image.pixels.data(), image.pixels.size());
  const int bpp = image.BytesPerPixel();
  const int w = image.width, h = image.height;
  // Inside the picture every value has eight neighbours: the change is a function of
  // 8v - sum alone, looked up instead of divided.
  constexpr int kSpan = 8 * 255;
  // Covers 8v - sum from -2040 to 2040. Entries reach 25.5 times strength, so 16 bits suffice up
  // to a strength of 1284.
  std::vector<std::int16_t> change(2 * kSpan + 1);
  for (int t = -kSpan; t <= kSpan; ++t)
    change[static_cast<std::size_t>(t + kSpan)] =
        static_cast<std::int16_t>(RoundHalfEven(t * strength, 80));
  // Points at the entry for zero, so negative differences index directly.
  const std::int16_t* delta = change.data() + kSpan;

  const auto edgePixel = [&](int x, int y) {
    for (int ch = 0; ch < 3; ++ch) {
      const int i = x * bpp + ch;
      const int v = scratch.Row(y)[i];
      int sum = 0, count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) continue;
        const std::uint8_t* r = scratch.Row(yy);
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w || (dx == 0 && dy == 0)) continue;
          sum += r[xx * bpp + ch];
          ++count;
        }
      }
      // A picture of one pixel has no neighbours and keeps its value.
      if (count == 0) continue;
      // v + (v - sum / count) * strength / 10, exactly.
      image.Row(y)[i] = Clamp255(v + RoundHalfEven((count * v - sum) * strength, 10 * count));
    }
  };

  for (int y = 0; y < h; ++y) {
    // Border rows, and pictures too narrow to have inner columns, take the slower path that counts
    // neighbours.
    if (y == 0 || y == h - 1 || w < 3) {
      for (int x = 0; x < w; ++x) edgePixel(x, y);
      continue;
    }
    edgePixel(0, y);
    edgePixel(w - 1, y);
    const std::uint8_t* up = scratch.Row(y - 1);
    const std::uint8_t* mid = scratch.Row(y);
    const std::uint8_t* down = scratch.Row(y + 1);
    std::uint8_t* out = image.Row(y);
    const int end = (w - 1) * bpp;
    // Steps through bytes, not pixels: i - bpp and i + bpp are the same colour in the adjacent
    // pixels.
    for (int i = bpp; i < end; ++i) {
      if (bpp == 4 && (i & 3) == 3) continue;  // alpha stays
      const int sum = up[i - bpp] + up[i] + up[i + bpp] + mid[i - bpp] + mid[i + bpp] +
                      down[i - bpp] + down[i] + down[i + bpp];
      const int v = mid[i];
      // With v = 100, a neighbour sum of 720 and strength 10, the index is 80 and the change 10,
      // giving 110.
      out[i] = Clamp255(v + delta[8 * v - sum]);
    }
  }
}

bool InsideEllipse(const PixelRect& area, int x, int y) {
  // Compare on doubled coordinates so that pixel centres are exact.
  const double rx = area.width / 2.0, ry = area.height / 2.0;
  const double dx = (x + 0.5 - area.left - rx) / rx, dy = (y + 0.5 - area.top - ry) / ry;
  return dx * dx + dy * dy <= 1.0;
}

void RemoveRedEye(Image& image, const PixelRect& area) {
  const Channels c = ChannelsOf(image);
  const bool whole = area.Empty();
  // Only the loop bounds are clipped to the picture. The ellipse test keeps the full area, so a
  // selection hanging over the edge retains its shape.
  const int x0 = whole ? 0 : std::max(0, area.left), y0 = whole ? 0 : std::max(0, area.top);
  const int x1 = whole ? image.width : std::min(image.width, area.left + area.width);
  const int y1 = whole ? image.height : std::min(image.height, area.top + area.height);
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = x0; x < x1; ++x) {
      if (!whole && !InsideEllipse(area, x, y)) continue;
      std::uint8_t* p = row + x * c.bpp;
      // Red must exceed 60 and be more than 1.5 times each other colour: (150, 100, 80) is left
      // alone, (151, 100, 80) becomes (90, 100, 80).
      const int r = p[c.r], g = p[c.g], b = p[c.b];
      // Red counts as dominant when it is well above both others.
      if (r > 60 && 10 * r > 15 * g && 10 * r > 15 * b)
        p[c.r] = static_cast<std::uint8_t>((g + b) / 2);
    }
  }
}

void KeepOnlyInsideEllipse(Image& image, const Image& before, const PixelRect& area) {
  // An empty area stands for the whole picture, so nothing is put back; mismatched pictures are
  // also left as they are.
  if (area.Empty() || image.width != before.width || image.height != before.height ||
      image.format != before.format)
    return;
  const int bpp = image.BytesPerPixel();
  // Visits the whole picture, because pixels beyond the area's rectangle need restoring too. Whole
  // pixels are copied, alpha included.
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* out = image.Row(y);
    const std::uint8_t* in = before.Row(y);
    for (int x = 0; x < image.width; ++x)
      if (!InsideEllipse(area, x, y)) std::memcpy(out + x * bpp, in + x * bpp, bpp);
  }
}

}  // namespace brimvale
