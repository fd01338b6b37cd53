#pragma once
// Whether a thumbnail made from a camera's embedded preview shows what the photo's own pixels
// show. A preview can be stale: framed otherwise than the photo, made before an edit, or whole
// where the photo itself is damaged and prints only in part.
#include <cstdint>
#include <string>
#include <vector>

#include "client/imaging/image.h"
#include "client/library/thumbnail.h"

namespace brimvale {

// A thumbnail's picture (its transparent margins left out) averaged down to a small grid of its
// own aspect, kSketchSide cells on the long side: small enough to keep for every photo waiting
// for its check.
constexpr int kSketchSide = 16;
struct ThumbnailSketch {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The picture of a thumbnail BMP (as ThumbStream holds it) without its transparent margins, as
// RGB; empty when it does not decode or shows nothing.
Image PictureOfThumbnail(const std::vector<std::uint8_t>& bmp);
// The sketch of such a picture, moved right by dx and down by dy pixels first (its edge pixels
// repeated into the gap).
ThumbnailSketch SketchOf(const Image& picture, int dx = 0, int dy = 0);
ThumbnailSketch SketchOfThumbnail(const std::vector<std::uint8_t>& bmp);

// The mean absolute difference of two sketches over every cell and channel: 0 (the same) to
// 255; 255 when either is empty or their grids differ.
double SketchDifference(const ThumbnailSketch& a, const ThumbnailSketch& b);

// Whether the preview's sketch shows the photo whose own thumbnail picture (made from its
// pixels) is given. It does not when
// - the two differ by more than kPreviewDifferenceLimit on the whole: another picture, another
//   framing, an edit the preview does not have;
// - one row or column of cells differs by more than kPreviewBandLimit: a part of the photo
//   missing (a file that decodes only in part) or replaced;
// - the preview lines up better with the photo moved by a pixel or more (up to
//   kPreviewShiftReach each way) than where it stands: a framing a little off, which a mean
//   difference alone cannot tell from a camera's own rendering of its preview.
// The camera previews among the test photos differ from their decoded pixels by 1 to 5 (8 in
// their worst row or column) and line up in place; the stale ones differ by 40, or line up a
// pixel off with a third less difference there.
constexpr double kPreviewDifferenceLimit = 12.0;
constexpr double kPreviewBandLimit = 24.0;
constexpr int kPreviewShiftReach = 3;
constexpr double kPreviewShiftGain = 1.2;   // in place / moved, beyond which the move is real
constexpr double kPreviewShiftFloor = 1.5;  // and the least difference that counts as real
bool PreviewShowsPhoto(const ThumbnailSketch& preview, const Image& photoPicture);

// maker.Make, and when its picture came from a preview to be checked, the check against the photo's
// own pixels done at once: r ends with the checked picture (none when the photo does not decode).
// `replaced` tells whether the preview was found stale; error, as maker.Make gives it.
bool MakeCheckedThumbnail(const ThumbnailMaker& maker, const std::string& path, PhotoItem& r,
                          const SizeTable& sizes, ThumbnailSource* source = nullptr,
                          bool* replaced = nullptr, std::string* error = nullptr);

}  // namespace brimvale
