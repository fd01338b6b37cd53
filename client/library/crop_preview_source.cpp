#include "client/library/crop_preview_source.h"

#include <algorithm>
#include <vector>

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
  if (upright.width + 1 < want.width || upright.height + 1 < want.height) return false;
  return HasShapeOf(upright.width, upright.height, shownW, shownH,
                    ReducedCopyTolerance(upright.width, upright.height));
}

}  // namespace

CropPreviewStatus LoadCropPreview(const ThumbnailMaker& maker, const std::string& path,
                                  CropPreviewSource& out) {
  out = CropPreviewSource{};
  std::vector<std::uint8_t> head;
  ImageSource photo(path, head);
  if (photo.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return CropPreviewStatus::kFailed;
  DecoderSet decoders;
  ImageDecoder* decoder = decoders.For(photo.Head(), photo.HeadSize());
  if (!decoder) return CropPreviewStatus::kOtherFormat;
  ImageInfo info;
  switch (decoder->Probe(photo, info)) {
    case DecodeStatus::kOk:
      break;
    case DecodeStatus::kNotThisFormat:
      return CropPreviewStatus::kOtherFormat;
    default:
      return CropPreviewStatus::kFailed;
  }

  const ThumbnailCache& cache = maker.Cache();
  ThumbnailCache::Key key;
  const bool cached = cache.KeyFor(path, key);
  Image upright;
  GridSize shown = ShownSize(info.width, info.height, info.orientation);
  if (cached && info.width > 0 && info.height > 0 &&
      FromCache(cache, key, upright, shown.width, shown.height)) {
    out.fromCache = true;
  } else {
    // Decoded once at the smallest reduction that covers both the preview and the entry.
    auto wanted = [cached](const ImageInfo& whole) {
      const GridSize upright = ShownSize(whole.width, whole.height, whole.orientation);
      const PixelSize preview = PreviewSize(upright.width, upright.height);
      GridSize need = StoredSize(preview.width, preview.height, whole.orientation);
      if (cached) {
        const GridSize entry = FitSquare(whole.width, whole.height, kXLarge);
        need = {std::max(need.width, entry.width), std::max(need.height, entry.height)};
      }
      return need;
    };
    Image rgb;
    switch (DecodeImage(*decoder, photo, wanted, rgb, &info)) {
      case DecodeStatus::kOk:
        break;
      case DecodeStatus::kNotThisFormat:
        return CropPreviewStatus::kOtherFormat;
      default:
        return CropPreviewStatus::kFailed;
    }
    shown = ShownSize(info.width, info.height, info.orientation);
    out.decodedWidth = rgb.width;
    out.decodedHeight = rgb.height;
    OrientImage(rgb, info.orientation, upright);
    if (cached) {
      const GridSize entry = FitSquare(upright.width, upright.height, kXLarge);
      Image xlarge;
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
  const PixelSize preview = PreviewSize(out.photoWidth, out.photoHeight);
  if ((upright.width != preview.width || upright.height != preview.height) &&
      !ScaleImageTo(upright, preview.width, preview.height))
    return CropPreviewStatus::kFailed;
  out.picture = std::move(upright);
  return CropPreviewStatus::kOk;
}

}  // namespace brimvale
