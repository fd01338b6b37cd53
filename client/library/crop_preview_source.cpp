#include "client/library/crop_preview_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/library/jpeg_codec.h"
#include "client/library/orient_image.h"
#include "client/library/resample.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_cache.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "client/order/crop_math.h"

namespace brimvale {
namespace {

constexpr int kXLarge = static_cast<int>(CacheSize::kXLarge);

// The largest size of w x h's aspect inside a side x side box, never enlarged.
GridSize FitSquare(int w, int h, int side) {
  if (w <= side && h <= side) return {w, h};
  if (w >= h) return {side, std::max(1, static_cast<int>(std::lround(double(side) * h / w)))};
  return {std::max(1, static_cast<int>(std::lround(double(side) * w / h))), side};
}

// A valid x-large entry of the photo's shape that is as big as the photo allows.
bool FromCache(const ThumbnailCache& cache, const ThumbnailCache::Key& key, Image& upright,
               int shownW, int shownH) {
  if (!cache.Read(key, CacheSize::kXLarge, upright)) return false;
  const GridSize want = FitSquare(shownW, shownH, kXLarge);
  if (upright.width + 1 < want.width || upright.height + 1 < want.height) return false;
  const double slack = 0.02 + 1.0 / std::min(upright.width, upright.height);
  const double ratio = (double(upright.width) / upright.height) / (double(shownW) / shownH);
  return std::fabs(ratio - 1.0) <= slack;
}

}  // namespace

PixelSize SharpPreviewSize(int w, int h, double ratio) {
  if (ratio <= 1.0) return {w, h};
  return {static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio))};
}

CropPreviewStatus LoadCropPreview(const std::string& path, CropPreviewSource& out, double ratio) {
  out = CropPreviewSource{};
  JpegDecoder decoder;
  switch (decoder.Open(path)) {
    case JpegOpenStatus::kOk:
      break;
    case JpegOpenStatus::kNotDecodable:
      return CropPreviewStatus::kNotJpeg;
    default:
      return CropPreviewStatus::kFailed;
  }
  out.orientation = ReadPhotoOrientation(path);
  const GridSize shown = ShownSize(decoder.Width(), decoder.Height(), out.orientation);
  out.photoWidth = shown.width;
  out.photoHeight = shown.height;
  const PixelSize logical = PreviewSize(out.photoWidth, out.photoHeight);
  // A scaled screen draws the preview from more pixels; never more than the photo has.
  PixelSize preview = SharpPreviewSize(logical.width, logical.height, ratio);
  if (preview.width > out.photoWidth || preview.height > out.photoHeight) preview = logical;

  const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
  ThumbnailCache::Key key;
  const bool cached = cache.KeyFor(path, key);
  Image upright;
  const bool entryEnough = std::max(preview.width, preview.height) <= kXLarge;
  if (cached && entryEnough && FromCache(cache, key, upright, shown.width, shown.height)) {
    decoder.Close();
    out.fromCache = true;
  } else {
    GridSize need = StoredSize(preview.width, preview.height, out.orientation);
    if (cached) {
      const GridSize entry = FitSquare(decoder.Width(), decoder.Height(), kXLarge);
      need = {std::max(need.width, entry.width), std::max(need.height, entry.height)};
    }
    // fast: at these scales the picture shows no difference, and it saves the fancy upsampling.
    if (!decoder.Start(need.width, need.height, true)) return CropPreviewStatus::kFailed;
    Image rgb;
    rgb.Reset(decoder.OutputWidth(), decoder.OutputHeight(), PixelFormat::kRgb24);
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(rgb.height));
    for (int y = 0; y < rgb.height; ++y) rows[static_cast<std::size_t>(y)] = rgb.Row(y);
    int done = 0;
    while (done < rgb.height) {
      const int n = decoder.ReadRows(rows.data() + done, rgb.height - done);
      if (n <= 0) break;
      done += n;
    }
    decoder.Close();
    if (done < rgb.height) return CropPreviewStatus::kFailed;
    out.decodedWidth = rgb.width;
    out.decodedHeight = rgb.height;
    OrientImage(rgb, out.orientation, upright);
    if (cached) {
      const GridSize entry = FitSquare(upright.width, upright.height, kXLarge);
      Image xlarge;
      const Image* write = &upright;
      if (entry.width != upright.width || entry.height != upright.height) {
        ResampleImage(upright, xlarge, entry.width, entry.height, ResampleKernel::kAreaAverage);
        write = &xlarge;
      }
      cache.Write(key, CacheSize::kXLarge, *write, decoder.Width(), decoder.Height());
    }
  }
  if ((upright.width != preview.width || upright.height != preview.height) &&
      !ScaleImageTo(upright, preview.width, preview.height))
    return CropPreviewStatus::kFailed;
  out.picture = std::move(upright);
  return CropPreviewStatus::kOk;
}

}  // namespace brimvale
