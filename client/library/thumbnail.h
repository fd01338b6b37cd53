#pragma once
// The thumbnail maker, which measures a photo and makes its thumbnail BMP: from the desktop's
// cache, the photo's embedded preview, or its decoded pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "client/imaging/image.h"
#include "client/imaging/image_formats.h"
#include "client/library/thumbnail_box.h"
#include "client/library/thumbnail_cache.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

enum class ThumbnailSource { kNone, kCache, kPreview, kDecode };
const char* ThumbnailSourceName(ThumbnailSource source);  // "cache", "preview", "decode"
// Which sources making may use: any, all but the embedded preview, or the photo's own pixels
// only (to check a preview against them).
enum class ThumbnailRoad { kAny, kNoPreview, kPixelsOnly };

// What making a thumbnail measures and draws: the fields of a record it fills.
struct MadeThumbnail {
  std::int32_t Width = 0;  // as stored
  std::int32_t Height = 0;
  double ScalePercent = 0;
  std::string ResolutionText;
  std::vector<std::uint8_t> ThumbStream;  // a 32-bit BMP with alpha, upright
  SizeArray Quality{};
  std::uint8_t Orientation = 0;  // the EXIF Orientation the picture was turned by
  // The picture came from a preview that may not show the photo (a camera's EXIF preview, which
  // survives edits unchanged): to be checked against the photo's own pixels. A format's own
  // thumbnail image is not.
  bool PreviewToCheck = false;
};

// Writes made into r's Width, Height, ScalePercent, ResolutionText, ThumbStream, ThumbBytes,
// Quality and Orientation. Leaves ThumbReady alone: only the holder of r's claim calls it.
void ApplyThumbnail(MadeThumbnail&& made, PhotoItem& r);

// The one maker of thumbnails, built once at start with the desktop's thumbnail cache (or a
// cache that is off) and the decoder of pictures no format of client/imaging takes; the
// loader, the crop preview, the upload and the tool share it. Safe to use from several threads
// at once (each keeps its own buffers).
class ThumbnailMaker {
 public:
  // pixelRatio: the screen's; above 1 the thumbnails are made with that many pixels per box
  // pixel (ScalePercent still against the box), and the cache's large entries serve them.
  explicit ThumbnailMaker(ThumbnailCache cache = ThumbnailCache(""), OtherImageDecoder other = {},
                          double pixelRatio = 1.0)
      : cache_(std::move(cache)), other_(std::move(other)), pixelRatio_(pixelRatio) {}

  const ThumbnailCache& Cache() const { return cache_; }
  const OtherImageDecoder& Other() const { return other_; }
  double PixelRatio() const { return pixelRatio_; }

  // Measures the photo at path and makes its thumbnail, upright as its EXIF Orientation says
  // (ScalePercent is its width over the upright width); Width, Height, ResolutionText and the
  // grades stay as stored. False (made untouched) when no file is there, it cannot be
  // decoded, it cannot be read or the size table has more than 12 rows; error (when given)
  // says why for the last two and is empty for the others.
  // The picture comes from the cache when it holds a valid entry, else from the photo's
  // embedded preview when that has the photo's shape and is big enough, else from decoding;
  // `source` tells which (kNone on false); `road` leaves out the preview, or the preview and
  // the cache. The size is always measured from the photo, never from a cache entry. With the
  // cache on, the entries are written from a decoded picture or a format's own thumbnail image,
  // never from a preview that may not show the photo (a failure entry for a photo that cannot
  // be decoded, which is then not tried again until the file changes).
  bool Make(const std::string& path, const SizeTable& sizes, MadeThumbnail& made,
            ThumbnailSource* source = nullptr, ThumbnailRoad road = ThumbnailRoad::kAny,
            std::string* error = nullptr) const;
  // The same, written into r (ApplyThumbnail) by a caller that owns r alone.
  bool Make(const std::string& path, PhotoItem& r, const SizeTable& sizes,
            ThumbnailSource* source = nullptr, ThumbnailRoad road = ThumbnailRoad::kAny,
            std::string* error = nullptr) const;

 private:
  ThumbnailCache cache_;
  OtherImageDecoder other_;
  double pixelRatio_ = 1.0;
};

}  // namespace brimvale
