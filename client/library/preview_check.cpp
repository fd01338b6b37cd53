/*
 * Judges whether a thumbnail made from an embedded preview matches one made from the photo's own
 * pixels. A thumbnail BMP is decoded, cropped to its opaque part and averaged down to a small
 * grid; two grids are then compared as a whole, by row and column, and with the photo shifted a
 * few pixels. MakeCheckedThumbnail runs this right after making a thumbnail and makes it again
 * without the preview when the two disagree. No state is kept between calls.
 */
#include "client/library/preview_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "client/imaging/bmp_image.h"
#include "client/imaging/resample.h"

namespace brimvale {

Image PictureOfThumbnail(const std::vector<std::uint8_t>& bmp) {
  Image bgra;
  if (!DecodeBmp(bmp.data(), bmp.size(), bgra) || bgra.format != PixelFormat::kBgra32) return {};
  // The picture is the opaque part; the canvas around it is transparent.
  int left = bgra.width, right = -1, top = bgra.height, bottom = -1;
  for (int y = 0; y < bgra.height; ++y) {
    const std::uint8_t* row = bgra.Row(y);
    for (int x = 0; x < bgra.width; ++x) {
      if (row[4 * x + 3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The bounds start inverted (left at the width, right at -1) and stay so when every pixel is
  // transparent, which would otherwise give a negative size below.
  if (right < left || bottom < top) return {};
  Image picture;
  picture.Reset(right - left + 1, bottom - top + 1, PixelFormat::kRgb24);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = bgra.Row(top + y) + 4 * left;
    std::uint8_t* dst = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return picture;
}

ThumbnailSketch SketchOf(const Image& picture, int dx, int dy) {
  if (picture.Empty() || picture.format != PixelFormat::kRgb24) return {};
  const Image* source = &picture;
  Image moved;
  if (dx != 0 || dy != 0) {
    moved.Reset(picture.width, picture.height, PixelFormat::kRgb24);
    for (int y = 0; y < picture.height; ++y) {
      // Clamping repeats the edge pixels: with dx = 2, columns 0, 1 and 2 all read source column
      // 0, and column 3 reads column 1.
      const std::uint8_t* src = picture.Row(std::clamp(y - dy, 0, picture.height - 1));
      std::uint8_t* dst = moved.Row(y);
      for (int x = 0; x < picture.width; ++x, dst += 3) {
        const std::uint8_t* p = src + 3 * std::clamp(x - dx, 0, picture.width - 1);
        std::copy(p, p + 3, dst);
      }
    }
    source = &moved;
  }
  const int longSide = std::max(picture.width, picture.height);
  // A 256x171 picture becomes 16 x 11 cells (171 * 16 / 256 = 10.7). A 400x5 strip would round to
  // 0 rows, so a side keeps at least one cell; a picture no longer than kSketchSide keeps its own
  // size.
  auto cells = [&](int side) {
    if (longSide <= kSketchSide) return side;
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(side) * kSketchSide / longSide)));
  };
  Image grid;
  ResampleImage(*source, grid, cells(picture.width), cells(picture.height),
                ResampleKernel::kAreaAverage);
  return {grid.width, grid.height, std::move(grid.pixels)};
}

ThumbnailSketch SketchOfThumbnail(const std::vector<std::uint8_t>& bmp) {
  return SketchOf(PictureOfThumbnail(bmp));
}

double SketchDifference(const ThumbnailSketch& a, const ThumbnailSketch& b) {
  if (a.Empty() || b.Empty() || a.width != b.width || a.height != b.height ||
      a.rgb.size() != b.rgb.size())
    return 255.0;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int{a.rgb[i]} - int{b.rgb[i]});
  return static_cast<double>(sum) / static_cast<double>(a.rgb.size());
}

namespace {

// The largest mean difference of one whole row or column of cells: a part of the picture
// missing or replaced shows there even when the rest matches.
double WorstBand(const ThumbnailSketch& a, const ThumbnailSketch& b) {
  if (a.Empty() || b.Empty() || a.width != b.width || a.height != b.height) return 255.0;
  std::vector<double> rows(a.height), cols(a.width);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
        const double d = std::abs(int{a.rgb[i]} - int{b.rgb[i]});
        // A row holds 3 * width samples, so dividing as they are added leaves its mean. In a 16x11
        // grid, one row off by 66 moves the overall mean by only 6, within
        // kPreviewDifferenceLimit, but its own mean of 66 exceeds kPreviewBandLimit.
        rows[y] += d / (3.0 * a.width);
        cols[x] += d / (3.0 * a.height);
      }
  return std::max(*std::max_element(rows.begin(), rows.end()),
                  *std::max_element(cols.begin(), cols.end()));
}

}  // namespace

bool PreviewShowsPhoto(const ThumbnailSketch& preview, const Image& photoPicture) {
  const ThumbnailSketch photo = SketchOf(photoPicture);
  const double inPlace = SketchDifference(preview, photo);
  // Tested first because it needs one sketch, while the search below makes 48 more, one for each
  // shift but (0, 0).
  if (inPlace > kPreviewDifferenceLimit || WorstBand(preview, photo) > kPreviewBandLimit)
    return false;
  double moved = inPlace;
  for (int dy = -kPreviewShiftReach; dy <= kPreviewShiftReach; ++dy)
    for (int dx = -kPreviewShiftReach; dx <= kPreviewShiftReach; ++dx)
      if (dx != 0 || dy != 0)
        moved = std::min(moved, SketchDifference(preview, SketchOf(photoPicture, dx, dy)));
  // Both conditions must hold for a shift to count. In place 6.0 against 4.0 moved fails the
  // preview (2.0 less, and 6.0 >= 4.8); 3.0 against 2.0 passes, as the gain of 1.0 is under the
  // floor. When no shift is better, moved equals inPlace and the preview passes.
  return !(inPlace - moved >= kPreviewShiftFloor && inPlace >= moved * kPreviewShiftGain);
}

bool MakeCheckedThumbnail(const ThumbnailMaker& maker, const std::string& path, PhotoItem& r,
                          const SizeTable& sizes, ThumbnailSource* source, bool* replaced,
                          std::string* error) {
  if (replaced) *replaced = false;
  if (source) *source = ThumbnailSource::kNone;
  std::string why;
  // The message can be empty on failure: Make fills it when a photo cannot be read, but not when
  // its pixels cannot be decoded.
  auto fail = [&] {
    if (error) *error = why;
    return false;
  };
  ThumbnailSource made = ThumbnailSource::kNone;
  MadeThumbnail thumbnail;
  if (!maker.Make(path, sizes, thumbnail, &made, ThumbnailRoad::kAny, &why)) {
    if (source) *source = made;
    return fail();
  }
  const bool toCheck = thumbnail.PreviewToCheck;
  ApplyThumbnail(std::move(thumbnail), r);
  if (toCheck) {
    MadeThumbnail pixels;
    // kPixelsOnly skips both the cached entries and the preview, so the comparison has a picture
    // that owes nothing to either.
    const bool decoded = maker.Make(path, sizes, pixels, nullptr, ThumbnailRoad::kPixelsOnly, &why);
    if (!why.empty()) return fail();  // unreadable just now: nothing checked
    // A photo that does not decode counts as a mismatch. The preview's sketch is taken from r
    // because thumbnail was moved into it above.
    if (!decoded || !PreviewShowsPhoto(SketchOfThumbnail(r.ThumbStream),
                                       PictureOfThumbnail(pixels.ThumbStream))) {
      if (replaced) *replaced = true;
      // With the cache on, the pixel pass above has written its entries, or a failure mark, under
      // the photo's key; this call can pick them up, so made may come out as kCache.
      if (!maker.Make(path, r, sizes, &made, ThumbnailRoad::kNoPreview, &why)) return fail();
    }
  }
  if (error) error->clear();
  if (source) *source = made;
  return true;
}

}  // namespace brimvale
