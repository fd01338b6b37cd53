#pragma once
// Thumbnail making: the box a thumbnail fits in, the grading of a photo against the print
// sizes, and MakeThumbnail, which measures a photo and stores its thumbnail BMP in the record.
#include <cstdint>
#include <functional>
#include <string>

#include "client/library/image.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"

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

// 0 below the row's minimum, 1 acceptable, 2 good; width against MinWidth and height against
// MinHeight whatever the orientation.
std::int32_t GradeQuality(int w, int h, const PrintSize& row);

// Sets all 12 Quality elements of r from its Width and Height (rows past the table get 0).
// Throws std::length_error when the table has more rows than Quality has slots.
void GradePhoto(PhotoItem& r, const SizeTable& sizes);

// Decoders for files that are neither JPEG nor BMP (GIF, PNG named like a photo), built by the
// window layer on its image library. Called on the loader's thread.
using OtherImageDecoder = std::function<bool(const std::string& path, Image& rgbOut)>;

// Measures the photo at path and writes r's Width, Height, ScalePercent, ResolutionText,
// ThumbStream (a 32-bit BMP with alpha), ThumbBytes and Quality. Leaves ThumbReady alone.
// Files neither JPEG nor BMP go to `other` (none: they cannot be decoded).
// The thumbnail shows the photo upright as its EXIF Orientation says (ScalePercent is its width
// over the upright width); Width, Height, ResolutionText and the grades stay as stored.
// False (r untouched) when no file is there or it cannot be decoded; throws on a read error
// or a size table of more than 12 rows.
// The picture comes from the desktop's thumbnail cache when it holds a valid entry, else from
// the photo's embedded preview when that has the photo's shape and is big enough, else from
// decoding; `source` tells which (kNone on false). `road` leaves out the preview, or the preview
// and the cache (to check a preview against the photo's own pixels). With the cache on, the
// entries are written from a decoded picture only, never from a preview, which may not show the
// photo (a failure entry for a photo that cannot be decoded, which is then not tried again until
// the file changes).
enum class ThumbnailSource { kNone, kCache, kPreview, kDecode };
const char* ThumbnailSourceName(ThumbnailSource source);  // "cache", "preview", "decode"
enum class ThumbnailRoad { kAny, kNoPreview, kPixelsOnly };
bool MakeThumbnail(const std::string& path, PhotoItem& r, const SizeTable& sizes,
                   const OtherImageDecoder& other = {}, ThumbnailSource* source = nullptr,
                   ThumbnailRoad road = ThumbnailRoad::kAny);

// Replaces image by an image of exactly width x height in the same pixel format, the old
// picture stretched over it (bilinear; averaging wider when shrinking more than twofold).
// False, with image unchanged, for a size below 1 x 1 or above 2^28 pixels, or an empty image.
bool ScaleImageTo(Image& image, int width, int height);

}  // namespace brimvale
