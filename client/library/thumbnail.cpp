#include "client/library/thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/imaging/bmp_image.h"
#include "client/imaging/colour_space.h"
#include "client/imaging/fit_size.h"
#include "client/imaging/image_decoder.h"
#include "client/imaging/orient_image.h"
#include "client/imaging/png_file.h"
#include "client/imaging/resample.h"
#include "client/imaging/srgb_converter_cache.h"
#include "client/library/thumbnail_cache.h"
#include "client/metadata/orientation.h"
#include "client/order/print_grade.h"

namespace brimvale {
namespace {

// Buffers of one thread's thumbnail work, kept from photo to photo.
struct ThumbWork {
  DecoderSet decoders;
  std::vector<std::uint8_t> head;  // the first bytes of the photo: header, EXIF, preview
  RowResampler resampler;
  Image canvas;
  // The decoded photo goes straight onto the canvas when it needs no turning and nothing else
  // is made from it; otherwise it is reduced to targetW x targetH in its stored grid into
  // `stored`, turned upright into `shown`, and the canvas (and the cache entries) made from it.
  int orientation = kOrientationUpright;
  bool keep = false;
  int targetW = 0, targetH = 0;
  Image stored;
  Image shown;
  Image scratch;
  Image entries[2];  // the large and normal entries' pictures, as last written
  SrgbConverterCache toSrgb;
};

ThumbWork& Work() {
  thread_local ThumbWork work;
  return work;
}

// The canvas: tw x th, fully transparent, the reduced picture fw x fh to go at its centre, all
// upright; rw x rh is the reduced picture in the photo's stored grid (fw x fh, or swapped).
struct Placement {
  int tw, th, fw, fh, x0, y0, rw, rh;
};

// w x h: the photo as stored, shown as orientation says, on a screen of that pixel ratio.
Placement PlaceFor(int w, int h, int orientation, double ratio) {
  const GridSize shown = ShownSize(w, h, orientation);
  w = shown.width;
  h = shown.height;
  ThumbSize t = FitIntoBox(w, h, ratio);
  float s = std::min(static_cast<float>(t.width) / static_cast<float>(w),
                     static_cast<float>(t.height) / static_cast<float>(h));
  int fw = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) * s)), 1, t.width);
  int fh = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * s)), 1, t.height);
  const GridSize reduced = StoredSize(fw, fh, orientation);
  return {t.width,       t.height,      fw, fh, (t.width - fw) / 2, (t.height - fh) / 2,
          reduced.width, reduced.height};
}

// What the decoder reduces the photo to: the thumbnail itself, or with the cache on, the
// large entry's size, from which the thumbnail and both entries are made.
void SetTarget(ThumbWork& work, const Placement& p, int w, int h, bool forCache) {
  work.keep = forCache || work.orientation != kOrientationUpright;
  if (forCache) {
    const GridSize large = FitSquare(w, h, static_cast<int>(CacheSize::kLarge));
    work.targetW = std::max(large.width, p.rw);
    work.targetH = std::max(large.height, p.rh);
  } else {
    work.targetW = p.rw;
    work.targetH = p.rh;
  }
}

void PutRgbRow(Image& canvas, const Placement& p, int y, const std::uint8_t* rgb) {
  std::uint8_t* dst = canvas.Row(p.y0 + y) + static_cast<std::size_t>(p.x0) * 4;
  for (int x = 0; x < p.fw; ++x, rgb += 3, dst += 4) {
    dst[0] = rgb[2];
    dst[1] = rgb[1];
    dst[2] = rgb[0];
    dst[3] = 255;
  }
}

void ClearCanvas(ThumbWork& work, const Placement& p) {
  work.canvas.Reset(p.tw, p.th, PixelFormat::kBgra32);
  std::fill(work.canvas.pixels.begin(), work.canvas.pixels.end(), std::uint8_t{0});
  if (work.keep) work.stored.Reset(work.targetW, work.targetH, PixelFormat::kRgb24);
}

// Row y of the reduced picture, in the stored grid.
void EmitReducedRow(ThumbWork& work, const Placement& p, int y, const std::uint8_t* rgb) {
  if (!work.keep)
    PutRgbRow(work.canvas, p, y, rgb);
  else
    std::memcpy(work.stored.Row(y), rgb, work.stored.Stride());
}

// Resamples an upright picture to `into` of w x h (a copy when it already has that size).
void Fit(const Image& upright, int w, int h, Image& into) {
  const bool shrink = w <= upright.width && h <= upright.height;
  ResampleImage(upright, into, w, h,
                shrink ? ResampleKernel::kAreaAverage : ResampleKernel::kBilinear);
}

// Places an upright picture of the photo's shape on a cleared canvas, reduced to fw x fh.
void CanvasFromUpright(ThumbWork& work, const Placement& p, const Image& upright) {
  work.canvas.Reset(p.tw, p.th, PixelFormat::kBgra32);
  std::fill(work.canvas.pixels.begin(), work.canvas.pixels.end(), std::uint8_t{0});
  const Image* src = &upright;
  if (upright.width != p.fw || upright.height != p.fh) {
    Fit(upright, p.fw, p.fh, work.scratch);
    src = &work.scratch;
  }
  for (int y = 0; y < p.fh; ++y) PutRgbRow(work.canvas, p, y, src->Row(y));
}

// The upright picture the reduced rows were kept in (after a decode with keep set).
const Image& KeptUpright(ThumbWork& work) {
  if (work.orientation == kOrientationUpright) return work.stored;
  OrientImage(work.stored, work.orientation, work.shown);
  return work.shown;
}

// Writes the normal entry (and the large one when the picture fills it) from an upright picture,
// each from the last made (the normal from the large: fewer pixels to read). Gives
// the smallest picture written (upright when none was resampled), for the thumbnail to be made
// from where it covers it.
const Image& WriteEntries(const ThumbnailCache& cache, const ThumbnailCache::Key& key,
                          const Image& upright, int photoWidth, int photoHeight, ThumbWork& work) {
  const Image* from = &upright;
  auto write = [&](CacheSize size, Image& into) {
    const GridSize fit = FitSquare(upright.width, upright.height, static_cast<int>(size));
    if (fit.width != from->width || fit.height != from->height) {
      Fit(*from, fit.width, fit.height, into);
      from = &into;
    }
    cache.Write(key, size, *from, photoWidth, photoHeight);
  };
  if (std::max(upright.width, upright.height) >= static_cast<int>(CacheSize::kLarge))
    write(CacheSize::kLarge, work.entries[0]);
  write(CacheSize::kNormal, work.entries[1]);
  return *from;
}

// The thumbnail from an upright picture; with a cache, its entries are written first and the
// thumbnail made from the smallest of them that still covers it.
void CanvasWithEntries(ThumbWork& work, const Placement& p, const Image& upright,
                       const ThumbnailCache* cache, const ThumbnailCache::Key& key, int photoWidth,
                       int photoHeight) {
  const Image* from = &upright;
  if (cache) {
    const Image& smallest = WriteEntries(*cache, key, upright, photoWidth, photoHeight, work);
    if (smallest.width >= p.fw && smallest.height >= p.fh) from = &smallest;
  }
  CanvasFromUpright(work, p, *from);
}

// Takes the decoded rows: reduces them to the target the placement of the photo asks for.
class ThumbSink final : public ImageSink {
 public:
  ThumbSink(ThumbWork& work, Placement& p, bool forCache, double ratio)
      : work_(work), p_(p), forCache_(forCache), ratio_(ratio) {}

  GridSize Wanted(const ImageInfo& info) override {
    work_.orientation = info.orientation;
    p_ = PlaceFor(info.width, info.height, info.orientation, ratio_);
    SetTarget(work_, p_, info.width, info.height, forCache_);
    return {work_.targetW, work_.targetH};
  }
  bool Begin(int width, int height) override {
    ClearCanvas(work_, p_);
    direct_ = width == work_.targetW && height == work_.targetH;
    if (!direct_)
      work_.resampler.Reset(width, height, work_.targetW, work_.targetH, 3,
                            ResampleKernel::kAreaAverage);
    return true;
  }
  void Row(int y, const std::uint8_t* rgb) override {
    if (direct_)
      EmitReducedRow(work_, p_, y, rgb);
    else
      work_.resampler.PushRow(rgb, emit_);
  }

 private:
  ThumbWork& work_;
  Placement& p_;
  const bool forCache_;
  const double ratio_;
  bool direct_ = false;
  const RowResampler::EmitRow emit_ = [this](int y, const std::uint8_t* row) {
    EmitReducedRow(work_, p_, y, row);
  };
};

// The first bytes of a photo, read once: every format's header and a camera's EXIF block
// (with the preview) nearly always lie in them.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

// The thumbnail from a valid cache entry that covers it. w x h is the photo as stored, measured
// from the photo itself: an entry is another program's file and gives only the picture.
bool CanvasFromCache(ThumbWork& work, const ThumbnailCache& cache, const ThumbnailCache::Key& key,
                     int w, int h, double ratio, Placement& p) {
  if (w <= 0 || h <= 0) return false;
  Image& entry = work.stored;
  const Placement place = PlaceFor(w, h, work.orientation, ratio);
  // It must fill the thumbnail (a pixel of rounding aside) and have the photo's shape: the
  // normal entry where it does, else the large one (a thumbnail for a scaled screen).
  auto fills = [&place](const Image& e) {
    return e.width + 1 >= place.fw && e.height + 1 >= place.fh;
  };
  if (!(cache.Read(key, CacheSize::kNormal, entry) && fills(entry)) &&
      !(cache.Read(key, CacheSize::kLarge, entry) && fills(entry)))
    return false;
  const GridSize shown = ShownSize(w, h, work.orientation);
  if (!HasShapeOf(entry.width, entry.height, shown.width, shown.height,
                  ReducedCopyTolerance(entry.width, entry.height)))
    return false;
  p = place;
  CanvasFromUpright(work, p, entry);
  return true;
}

// The thumbnail from the preview the file carries, when it has the photo's shape and fills
// the thumbnail. A preview that may not show the photo goes to no cache until it is checked; a
// format's own thumbnail image does (cache null: off).
bool CanvasFromPreview(ThumbWork& work, ImageDecoder& decoder, ImageSource& source,
                       const ImageInfo& info, double ratio, const ThumbnailCache* cache,
                       const ThumbnailCache::Key& key, Placement& p) {
  Image& preview = work.stored;
  if (!decoder.ReadEmbeddedPreview(source, info, preview)) return false;
  const Placement place = PlaceFor(info.width, info.height, work.orientation, ratio);
  if (preview.width < place.rw || preview.height < place.rh) return false;
  if (const SrgbConverter* toSrgb = work.toSrgb.For(decoder, source)) toSrgb->Convert(preview);
  p = place;
  CanvasWithEntries(work, p, KeptUpright(work), decoder.PreviewIsFaithful() ? cache : nullptr, key,
                    info.width, info.height);
  return true;
}

}  // namespace

bool ThumbnailMaker::Make(const std::string& path, const SizeTable& sizes, MadeThumbnail& made,
                          ThumbnailSource* source, ThumbnailRoad road, std::string* error) const {
  if (source) *source = ThumbnailSource::kNone;
  if (error) error->clear();
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (sizes.size() > static_cast<std::size_t>(kSizeSlots))
    return fail("the print-size table has more than " + std::to_string(kSizeSlots) + " rows");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;

  ThumbWork& work = Work();
  const ThumbnailCache& cache = cache_;
  ThumbnailCache::Key key;
  const bool cached = cache.KeyFor(path, key);
  // A photo that failed before, unchanged since: not decoded again.
  if (cached && cache.HasFailure(key)) return false;

  ImageSource photo(path, work.head);
  // Go on unless the file is gone or could not be read (which is told).
  auto check = [&](DecodeStatus status, const std::string& why) {
    if (status == DecodeStatus::kReadError)
      return fail(why.empty() ? path + ": cannot be read" : why);
    return status != DecodeStatus::kNoFile;
  };
  if (!check(photo.ReadHead(kHeadBytes), photo.Error())) return false;
  ImageDecoder* decoder = work.decoders.For(photo.Head(), photo.HeadSize());
  ImageInfo info;
  if (decoder && !check(decoder->Probe(photo, info), decoder->Error())) return false;
  int w = info.width, h = info.height;
  work.orientation = info.orientation;
  // Pictures the window layer decodes: measured from their own header where it is one we know.
  if (!decoder && !ProbePngSize(photo.Head(), photo.HeadSize(), w, h)) w = h = 0;

  Placement p{};
  ThumbnailSource from = ThumbnailSource::kDecode;
  const double ratio = pixelRatio_;
  bool toCheck = false;
  if (cached && road != ThumbnailRoad::kPixelsOnly &&
      CanvasFromCache(work, cache, key, w, h, ratio, p)) {
    from = ThumbnailSource::kCache;
  } else if (road == ThumbnailRoad::kAny && decoder && w > 0 && h > 0 &&
             CanvasFromPreview(work, *decoder, photo, info, ratio, cached ? &cache : nullptr, key,
                               p)) {
    from = ThumbnailSource::kPreview;
    toCheck = !decoder->PreviewIsFaithful();
  } else {
    ThumbSink sink(work, p, cached, ratio);
    ImageInfo whole;
    DecodeStatus status = DecodeStatus::kNotThisFormat;
    std::string why;
    if (decoder) {
      status = decoder->Decode(photo, sink, &whole);
      why = decoder->Error();
    }
    const bool ours = status != DecodeStatus::kNotThisFormat;
    if (status == DecodeStatus::kNotThisFormat) {
      // Bytes no format of ours takes (or a file that only starts like one).
      if (ImageDecoder* other = work.decoders.Other(other_)) {
        status = other->Decode(photo, sink, &whole);
        why = other->Error();
      }
    }
    if (!check(status, why)) return false;
    if (status != DecodeStatus::kOk) {
      if (cached) cache.WriteFailure(key);
      return false;
    }
    w = whole.width;
    h = whole.height;
    // Shown and cached in sRGB: the reduced picture is converted, far fewer pixels than the photo.
    if (const SrgbConverter* toSrgb = ours ? work.toSrgb.For(*decoder, photo) : nullptr)
      toSrgb->Convert(work.keep ? work.stored : work.canvas);
    if (work.keep)
      CanvasWithEntries(work, p, KeptUpright(work), cached ? &cache : nullptr, key, w, h);
  }
  if (work.head.capacity() > kHeadBytes * 4) {  // a whole picture read as its head is not kept
    work.head.clear();
    work.head.shrink_to_fit();
  }

  made.ThumbStream = EncodeBmp(work.canvas);
  // Measured as stored: the record's size, its grades and what is sent never turn.
  made.Width = w;
  made.Height = h;
  // The thumbnail is upright, so its scale is against the upright width; and against the box,
  // whatever the screen's pixel ratio made it.
  const GridSize upright = ShownSize(w, h, work.orientation);
  made.ScalePercent =
      static_cast<double>(FitIntoBox(upright.width, upright.height).width) / upright.width * 100.0;
  made.ResolutionText = std::to_string(w) + "x" + std::to_string(h);
  made.Orientation = static_cast<std::uint8_t>(work.orientation);
  made.PreviewToCheck = toCheck;
  made.Quality = GradeQualities(w, h, sizes);
  if (source) *source = from;
  return true;
}

bool ThumbnailMaker::Make(const std::string& path, PhotoItem& r, const SizeTable& sizes,
                          ThumbnailSource* source, ThumbnailRoad road, std::string* error) const {
  MadeThumbnail made;
  if (!Make(path, sizes, made, source, road, error)) return false;
  ApplyThumbnail(std::move(made), r);
  return true;
}

void ApplyThumbnail(MadeThumbnail&& made, PhotoItem& r) {
  r.Width = made.Width;
  r.Height = made.Height;
  r.ScalePercent = made.ScalePercent;
  r.ResolutionText = made.ResolutionText;
  r.ThumbBytes = static_cast<std::int64_t>(made.ThumbStream.size());
  r.ThumbStream = std::move(made.ThumbStream);
  r.Quality = made.Quality;
  r.Orientation.store(made.Orientation, std::memory_order_relaxed);
}

const char* ThumbnailSourceName(ThumbnailSource source) {
  switch (source) {
    case ThumbnailSource::kCache:
      return "cache";
    case ThumbnailSource::kPreview:
      return "preview";
    case ThumbnailSource::kDecode:
      return "decode";
    case ThumbnailSource::kNone:
      break;
  }
  return "none";
}

}  // namespace brimvale
