#pragma once
// Thumbnail making: the box a thumbnail fits in, the grading of a photo against the print
// sizes, and MakeThumbnail, which measures a photo and stores its thumbnail BMP in the record.
#include <cstdint>
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/image_formats.h"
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

// Measures the photo at path and writes r's Width, Height, ScalePercent, ResolutionText,
// ThumbStream (a 32-bit BMP with alpha), ThumbBytes and Quality. Leaves ThumbReady alone.
// Files no format of client/imaging takes go to `other` (none: they cannot be decoded).
// The thumbnail shows the photo upright as its EXIF Orientation says (ScalePercent is its width
// over the upright width); Width, Height, ResolutionText and the grades stay as stored.
// False (r untouched) when no file is there or it cannot be decoded; throws on a read error
// or a size table of more than 12 rows.
// The picture comes from the desktop's thumbnail cache when it holds a valid entry, else from
// the photo's embedded preview when that has the photo's shape and is big enough, else from
// decoding; `source` tells which (kNone on false). With the cache on, the entries are written
// (a failure entry for a photo that cannot be decoded, which is then not tried again until the
// file changes).
enum class ThumbnailSource { kNone, kCache, kPreview, kDecode };
const char* ThumbnailSourceName(ThumbnailSource source);  // "cache", "preview", "decode"
bool MakeThumbnail(const std::string& path, PhotoItem& r, const SizeTable& sizes,
                   const OtherImageDecoder& other = {}, ThumbnailSource* source = nullptr);

}  // namespace brimvale
