/*
 * Produces the upright sRGB picture of a photo at exactly the size the crop preview draws.
 * LoadCropPreview probes the header, then takes one of two paths: the x-large cache entry if it is
 * large enough and of the right shape, or a reduced decode that is converted to sRGB, turned
 * upright and written back as that entry. Both paths leave their pixels in upright, which is then
 * scaled to the preview size and moved into the result.
 */
#include "client/library/crop_preview_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/imaging/colour_space.h"
#include "client/imaging/fit_size.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/orient_image.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail_cache.h"
#include "client/metadata/orientation.h"
#include "client/order/crop_math.h"

namespace brimvale {
namespace {

constexpr int kXLarge = static_cast<int>(CacheSize::kXLarge);

// A valid x-large entry of the photo's shape that is as big as the photo allows.
bool FromCache(const ThumbnailCache& cache, const ThumbnailCache::Key& key, Image& upright,
               int shownW, int shownH) {
  if (!cache.Read(key, CacheSize::kXLarge, upright)) return false;
  const GridSize want = FitSquare(shownW, shownH, kXLarge);
  // One pixel of rounding is forgiven on each side: where 300 is wanted, an entry 299 wide passes
  // and one 298 wide is refused.
  if (upright.width + 1 < want.width || upright.height + 1 < want.height) return false;
  return HasShapeOf(upright.width, upright.height, shownW, shownH,
                    ReducedCopyTolerance(upright.width, upright.height));
}

// A photo this reader cannot take is another format's; any other failure is a failure.
CropPreviewStatus StatusOf(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kOk:
      return CropPreviewStatus::kOk;
    case DecodeStatus::kNotThisFormat:
      return CropPreviewStatus::kOtherFormat;
    default:
      return CropPreviewStatus::kFailed;
  }
}

}  // namespace

PixelSize SharpPreviewSize(int w, int h, double ratio) {
  // A ratio of 1 or less leaves the size alone. At 1.5, 333 x 250 becomes 500 x 375, since 499.5
  // rounds away from zero.
  if (ratio <= 1.0) return {w, h};
  return {static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))};
}

CropPreviewStatus LoadCropPreview(const ThumbnailMaker& maker, const std::string& path,
                                  CropPreviewSource& out, double ratio) {
  // Cleared first, so an early return does not leave an earlier photo's picture or sizes behind.
  out = CropPreviewSource{};
  std::vector<std::uint8_t> head;
  ImageSource photo(path, head);
  if (photo.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return CropPreviewStatus::kFailed;
  DecoderSet decoders;
  ImageDecoder* decoder = decoders.For(photo.Head(), photo.HeadSize());
  if (!decoder) return CropPreviewStatus::kOtherFormat;
  ImageInfo info;
  if (const DecodeStatus probed = decoder->Probe(photo, info); probed != DecodeStatus::kOk)
    return StatusOf(probed);

  const ThumbnailCache& cache = maker.Cache();
  ThumbnailCache::Key key;
  const bool cached = cache.KeyFor(path, key);
  Image upright;
  GridSize shown = ShownSize(info.width, info.height, info.orientation);
  // A scaled screen draws the preview from more pixels; never more than the photo has.
  auto sharpPreview = [ratio](int shownW, int shownH) {
    const PixelSize logical = PreviewSize(shownW, shownH);
    const PixelSize sharp = SharpPreviewSize(logical.width, logical.height, ratio);
    // If either side would exceed the photo, the whole size falls back to the logical one. Cutting
    // one side alone would change the shape.
    return sharp.width > shownW || sharp.height > shownH ? logical : sharp;
  };
  const PixelSize probed = sharpPreview(shown.width, shown.height);
  // A preview with a side longer than the entry's box would have to be enlarged from the entry, so
  // such a photo is decoded instead.
  const bool entryEnough = std::max(probed.width, probed.height) <= kXLarge;
  if (cached && entryEnough && info.width > 0 && info.height > 0 &&
      FromCache(cache, key, upright, shown.width, shown.height)) {
    out.fromCache = true;
  } else {
    // Decoded once at the smallest reduction that covers both the preview and the entry.
    auto wanted = [cached, &sharpPreview](const ImageInfo& whole) {
      const GridSize upright = ShownSize(whole.width, whole.height, whole.orientation);
      const PixelSize preview = sharpPreview(upright.width, upright.height);
      // The decoder works in the stored grid, so the upright preview size is turned back before it
      // is compared with the entry's size.
      GridSize need = StoredSize(preview.width, preview.height, whole.orientation);
      if (cached) {
        const GridSize entry = FitSquare(whole.width, whole.height, kXLarge);
        // Each side takes the larger need: 300 x 200 for the preview and 256 x 171 for the entry
        // ask for 300 x 200.
        need = {std::max(need.width, entry.width), std::max(need.height, entry.height)};
      }
      return need;
    };
    Image rgb;
    if (const DecodeStatus decoded = DecodeImage(*decoder, photo, wanted, rgb, &info);
        decoded != DecodeStatus::kOk)
      return StatusOf(decoded);
    // Shown and kept in the cache in sRGB, whatever the photo's own colours.
    ColourProfile colours;
    if (decoder->ReadColourProfile(photo, colours)) ConvertToSrgb(rgb, colours);
    // DecodeImage was given info to fill, so the shown size is worked out again from what it holds
    // now.
    shown = ShownSize(info.width, info.height, info.orientation);
    out.decodedWidth = rgb.width;
    out.decodedHeight = rgb.height;
    OrientImage(rgb, info.orientation, upright);
    if (cached) {
      const GridSize entry = FitSquare(upright.width, upright.height, kXLarge);
      Image xlarge;
      // An upright picture that already has the entry's size is written as it is, without a
      // resampled copy.
      const Image* write = &upright;
      if (entry.width != upright.width || entry.height != upright.height) {
        ResampleImage(upright, xlarge, entry.width, entry.height, ResampleKernel::kAreaAverage);
        write = &xlarge;
      }
      cache.Write(key, CacheSize::kXLarge, *write, info.width, info.height);
    }
  }
  out.orientation = info.orientation;
  out.photoWidth = shown.width;
  out.photoHeight = shown.height;
  const PixelSize preview = sharpPreview(out.photoWidth, out.photoHeight);
  // Scaling is skipped when the size already matches. If it fails, out holds the sizes and
  // orientation but no picture.
  if ((upright.width != preview.width || upright.height != preview.height) &&
      !ScaleImageTo(upright, preview.width, preview.height))
    return CropPreviewStatus::kFailed;
  out.picture = std::move(upright);
  return CropPreviewStatus::kOk;
}

}  // namespace brimvale
