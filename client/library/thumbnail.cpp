#include "client/library/thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "client/library/bmp_image.h"
#include "client/library/embedded_preview.h"
#include "client/library/jpeg_codec.h"
#include "client/library/jpeg_dc_decoder.h"
#include "client/library/orient_image.h"
#include "client/library/png_file.h"
#include "client/library/resample.h"
#include "client/library/thumbnail_cache.h"
#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "client/metadata/orientation.h"

namespace brimvale {
namespace {

// a * b / c with a 64-bit product, rounded to nearest, halves away from zero (c > 0, a, b >= 0).
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  return (a * b * 2 + c) / (2 * c);
}

// The bytes of one photo. Grows to the largest photo met and stays: fresh memory is slow to
// touch, and nothing here needs it zeroed first. A bigger photo frees the old block before
// taking the new one, so the two are never held together.
struct FileBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;

  void Prepare(std::size_t n) {
    size = 0;
    if (n <= capacity) return;
    bytes.reset();
    capacity = 0;
    std::size_t want = std::max<std::size_t>(n + n / 8, 1 << 20);
    bytes.reset(new std::uint8_t[want]);
    capacity = want;
  }
  void Release() {
    bytes.reset();
    capacity = size = 0;
  }
  std::uint8_t* data() { return bytes.get(); }
  bool empty() const { return size == 0; }
};

// Buffers of one thread's thumbnail work, kept from photo to photo.
struct ThumbWork {
  JpegDcDecoder quick;
  FileBuffer file;
  std::vector<std::uint8_t> head;  // the first bytes of the photo: header, EXIF, preview
  Image eighth;
  JpegDecoder decoder;
  RowResampler resampler;
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t*> rowPtrs;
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

// The largest size of w x h's aspect inside a side x side box, never enlarged.
GridSize FitSquare(int w, int h, int side) {
  if (w <= side && h <= side) return {w, h};
  if (w >= h) return {side, std::max(1, static_cast<int>(MulDivRound(side, h, w)))};
  return {std::max(1, static_cast<int>(MulDivRound(side, w, h))), side};
}

// w x h: the photo as stored, shown as orientation says.
Placement PlaceFor(int w, int h, int orientation) {
  const GridSize shown = ShownSize(w, h, orientation);
  w = shown.width;
  h = shown.height;
  ThumbSize t = FitIntoBox(w, h);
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

// Writes the normal entry (and the large one when the picture fills it) from an upright picture.
void WriteEntries(const ThumbnailCache& cache, const ThumbnailCache::Key& key, const Image& upright,
                  int photoWidth, int photoHeight, ThumbWork& work) {
  auto write = [&](CacheSize size) {
    const GridSize fit = FitSquare(upright.width, upright.height, static_cast<int>(size));
    if (fit.width == upright.width && fit.height == upright.height) {
      cache.Write(key, size, upright, photoWidth, photoHeight);
    } else {
      Fit(upright, fit.width, fit.height, work.scratch);
      cache.Write(key, size, work.scratch, photoWidth, photoHeight);
    }
  };
  if (std::max(upright.width, upright.height) >= static_cast<int>(CacheSize::kLarge))
    write(CacheSize::kLarge);
  write(CacheSize::kNormal);
}

// Decodes at the smallest DCT scale that still covers the reduced size and averages down.
// False when the photo cannot be decoded.
bool ReduceJpeg(ThumbWork& work, const Placement& p) {
  JpegDecoder& dec = work.decoder;
  const int tw = work.targetW, th = work.targetH;
  if (!dec.Start(tw, th, /*fast=*/true)) return false;
  const int ow = dec.OutputWidth(), oh = dec.OutputHeight();
  const bool direct = ow == tw && oh == th;
  if (!direct) work.resampler.Reset(ow, oh, tw, th, 3, ResampleKernel::kAreaAverage);
  constexpr int kBatch = 16;
  const std::size_t rowBytes = static_cast<std::size_t>(ow) * 3;
  work.rows.resize(rowBytes * kBatch);
  work.rowPtrs.resize(kBatch);
  for (int i = 0; i < kBatch; ++i) work.rowPtrs[i] = work.rows.data() + rowBytes * i;
  auto emit = [&](int y, const std::uint8_t* row) { EmitReducedRow(work, p, y, row); };
  int y = 0;
  while (y < oh) {
    int n = dec.ReadRows(work.rowPtrs.data(), std::min(kBatch, oh - y));
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i) {
      if (direct)
        emit(y + i, work.rowPtrs[i]);
      else
        work.resampler.PushRow(work.rowPtrs[i], emit);
    }
    y += n;
  }
  return true;
}

void ReduceImage(ThumbWork& work, const Image& rgb, const Placement& p) {
  auto emit = [&](int y, const std::uint8_t* row) { EmitReducedRow(work, p, y, row); };
  if (rgb.width == work.targetW && rgb.height == work.targetH) {
    for (int y = 0; y < rgb.height; ++y) emit(y, rgb.Row(y));
    return;
  }
  work.resampler.Reset(rgb.width, rgb.height, work.targetW, work.targetH, 3,
                       ResampleKernel::kAreaAverage);
  for (int y = 0; y < rgb.height; ++y) work.resampler.PushRow(rgb.Row(y), emit);
}

// Larger files go to the streaming decoder: the upload makes thumbnails of photos of any
// size and keeps its memory well below the photo's size.
constexpr std::int64_t kWholeFileLimit = std::int64_t{32} << 20;
constexpr std::size_t kKeptFileBytes = std::size_t{40} << 20;

// Reads the whole file into work.file. False when there is no file; throws on a read error.
// Files too big to hold are left to the streaming decoder (work.file is then emptied).
bool ReadPhoto(const std::string& path, FileBuffer& into) {
  into.size = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size > kWholeFileLimit) {
    ::close(fd);
    return true;
  }
  const std::size_t want = static_cast<std::size_t>(st.st_size);
  into.Prepare(want);
  std::size_t got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, into.data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw std::runtime_error("read error: " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  into.size = got;
  ::close(fd);
  return true;
}

// The quick road: 1/8 scale straight from the DC coefficients, when 1/8 is the scale that
// covers the thumbnail. fastTried tells whether the bytes in work.file were rewritten.
bool ReduceQuick(ThumbWork& work, int& w, int& h, Placement& p, bool forCache, bool& fastTried) {
  fastTried = false;
  if (work.file.empty() || !work.quick.ParseHeader(work.file.data(), work.file.size)) return false;
  w = work.quick.Width();
  h = work.quick.Height();
  p = PlaceFor(w, h, work.orientation);
  SetTarget(work, p, w, h, forCache);
  if ((w + 7) / 8 < work.targetW || (h + 7) / 8 < work.targetH) return false;
  fastTried = true;
  if (!work.quick.DecodeEighth(work.file.data(), work.file.size, work.eighth)) return false;
  ClearCanvas(work, p);
  ReduceImage(work, work.eighth, p);
  return true;
}

// Pictures that are not JPEG: BMP by our reader, others through the given decoder.
bool DecodeOther(const std::string& path, Image& rgb, const OtherImageDecoder& other) {
  std::ifstream in(path, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  Image bgra;
  if (in && magic[0] == 'B' && magic[1] == 'M') {
    in.seekg(0);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("read error: " + path);
    if (!DecodeBmp(bytes.data(), bytes.size(), bgra)) return false;
    rgb.Reset(bgra.width, bgra.height, PixelFormat::kRgb24);
    for (int y = 0; y < bgra.height; ++y) {
      const std::uint8_t* s = bgra.Row(y);
      std::uint8_t* d = rgb.Row(y);
      for (int x = 0; x < bgra.width; ++x, s += 4, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
    return true;
  }
  return other && other(path, rgb) && !rgb.Empty() && rgb.format == PixelFormat::kRgb24;
}

// The first bytes of a photo: its frame header and EXIF block (with the preview) nearly always
// lie in the first 64 KB; the rest of the head is read only when they do not. A folder seen
// before then costs 64 KB of reading a photo.
constexpr std::size_t kShortHeadBytes = std::size_t{64} << 10;
constexpr std::size_t kLongHeadBytes = std::size_t{256} << 10;

// False when there is no file; throws on a read error.
bool ReadHead(const std::string& path, std::vector<std::uint8_t>& head, std::size_t bytes) {
  head.resize(bytes);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    head.clear();
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  std::size_t got = 0;
  while (got < head.size()) {
    ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw std::runtime_error("read error: " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return true;
}

// The thumbnail from a valid cache entry that covers it. w x h is the photo as stored, measured
// from the photo itself: an entry is another program's file and gives only the picture.
bool CanvasFromCache(ThumbWork& work, const ThumbnailCache& cache, const ThumbnailCache::Key& key,
                     int w, int h, Placement& p) {
  if (w <= 0 || h <= 0) return false;
  Image& entry = work.stored;
  if (!cache.Read(key, CacheSize::kNormal, entry) && !cache.Read(key, CacheSize::kLarge, entry))
    return false;
  const Placement place = PlaceFor(w, h, work.orientation);
  // It must fill the thumbnail (a pixel of rounding aside) and have the photo's shape.
  if (entry.width + 1 < place.fw || entry.height + 1 < place.fh) return false;
  const GridSize shown = ShownSize(w, h, work.orientation);
  const double want = static_cast<double>(shown.width) / shown.height;
  const double have = static_cast<double>(entry.width) / entry.height;
  const double slack = 0.02 + 1.0 / std::min(entry.width, entry.height);
  if (std::fabs(have / want - 1.0) > slack) return false;
  p = place;
  CanvasFromUpright(work, p, entry);
  return true;
}

// The thumbnail from the EXIF preview, when it has the photo's shape and fills the thumbnail.
// Nothing goes to the cache: the preview may not show the photo until it is checked.
bool CanvasFromPreview(ThumbWork& work, const std::string& path, int w, int h, Placement& p) {
  std::size_t offset = 0, length = 0;
  if (!FindEmbeddedPreview(work.head.data(), work.head.size(), offset, length)) return false;
  const std::uint8_t* bytes = nullptr;
  std::vector<std::uint8_t> far;
  if (offset <= work.head.size() && length <= work.head.size() - offset) {
    bytes = work.head.data() + offset;
  } else {
    if (length > (std::size_t{8} << 20)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    far.resize(length);
    const ssize_t n = ::pread(fd, far.data(), length, static_cast<off_t>(offset));
    ::close(fd);
    if (n != static_cast<ssize_t>(length)) return false;
    bytes = far.data();
  }
  Image& preview = work.stored;
  if (!DecodeEmbeddedPreview(bytes, length, w, h, preview)) return false;
  const Placement place = PlaceFor(w, h, work.orientation);
  if (preview.width < place.rw || preview.height < place.rh) return false;
  p = place;
  CanvasFromUpright(work, p, KeptUpright(work));
  return true;
}

}  // namespace

ThumbSize FitIntoBox(int w, int h) {
  if (w <= 0 || h <= 0) return {std::max(w, 0), std::max(h, 0)};
  if (w < ThumbBoxWidth && h < ThumbBoxHeight) return {w, h};
  ThumbSize t{static_cast<int>(MulDivRound(ThumbBoxHeight, w, h)), ThumbBoxHeight};
  if (t.width > ThumbBoxWidth)
    t = {ThumbBoxWidth, static_cast<int>(MulDivRound(ThumbBoxWidth, h, w))};
  // A sliver of a photo (4000 x 10) still gets one row.
  t.width = std::max(t.width, 1);
  t.height = std::max(t.height, 1);
  return t;
}

std::int32_t GradeQuality(int w, int h, const PrintSize& row) {
  auto grade = [](std::int64_t have, std::int64_t min) {
    return have >= 2 * min ? 2 : have >= min ? 1 : 0;
  };
  int gw = grade(w, row.MinWidth), gh = grade(h, row.MinHeight);
  if (gw == 0 || gh == 0) return 0;
  return gw == 2 && gh == 2 ? 2 : 1;
}

void GradePhoto(PhotoItem& r, const SizeTable& sizes) {
  if (sizes.size() > static_cast<std::size_t>(kSizeSlots))
    throw std::length_error("the print-size table has more than 12 rows");
  for (int i = 0; i < kSizeSlots; ++i)
    r.Quality[i] =
        i < static_cast<int>(sizes.size()) ? GradeQuality(r.Width, r.Height, sizes[i]) : 0;
}

bool MakeThumbnail(const std::string& path, PhotoItem& r, const SizeTable& sizes,
                   const OtherImageDecoder& other, ThumbnailSource* source, ThumbnailRoad road) {
  if (source) *source = ThumbnailSource::kNone;
  if (sizes.size() > static_cast<std::size_t>(kSizeSlots))
    throw std::length_error("the print-size table has more than 12 rows");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;

  ThumbWork& work = Work();
  JpegDecoder& dec = work.decoder;
  struct TrimAfter {  // an exceptionally large photo does not keep its buffer
    FileBuffer& file;
    ~TrimAfter() {
      if (file.capacity > kKeptFileBytes) file.Release();
    }
  } trim{work.file};

  const ThumbnailCache cache = ThumbnailCache::FromEnvironment();
  ThumbnailCache::Key key;
  const bool cached = cache.KeyFor(path, key);
  // A photo that failed before, unchanged since: not decoded again.
  if (cached && cache.HasFailure(key)) return false;

  if (!ReadHead(path, work.head, kShortHeadBytes)) return false;
  const bool jpeg = work.head.size() >= 2 && work.head[0] == 0xFF && work.head[1] == 0xD8;
  int w = 0, h = 0;
  work.orientation = kOrientationUpright;
  if (jpeg) {
    auto probe = [&] {
      MemoryByteSource sizeBytes(work.head.data(), work.head.size());
      std::uint16_t pw = 0, ph = 0;
      ProbeJpegSize(sizeBytes, pw, ph);
      w = pw;
      h = ph;
    };
    probe();
    if (w <= 0 && work.head.size() == kShortHeadBytes) {
      if (!ReadHead(path, work.head, kLongHeadBytes)) return false;
      probe();
    }
    MemoryByteSource exifBytes(work.head.data(), work.head.size());
    work.orientation = ReadPhotoOrientation(exifBytes);
  } else if (!ProbePngSize(work.head.data(), work.head.size(), w, h) &&
             !ProbeBmpSize(work.head.data(), work.head.size(), w, h)) {
    w = h = 0;  // measured only by decoding
  }

  // The EXIF block may reach past the short head: then the preview is looked for in a longer one.
  auto previewInHead = [&] {
    std::size_t at = 0, length = 0;
    if (FindEmbeddedPreview(work.head.data(), work.head.size(), at, length)) return true;
    if (work.head.size() != kShortHeadBytes || !ReadHead(path, work.head, kLongHeadBytes))
      return false;
    return FindEmbeddedPreview(work.head.data(), work.head.size(), at, length);
  };
  Placement p{};
  ThumbnailSource made = ThumbnailSource::kDecode;
  if (cached && road != ThumbnailRoad::kPixelsOnly && CanvasFromCache(work, cache, key, w, h, p)) {
    made = ThumbnailSource::kCache;
  } else if (road == ThumbnailRoad::kAny && jpeg && w > 0 && h > 0 && previewInHead() &&
             CanvasFromPreview(work, path, w, h, p)) {
    made = ThumbnailSource::kPreview;
  } else {
    bool fastTried = false;
    if (!ReadPhoto(path, work.file)) return false;
    if (jpeg && work.file.size > work.head.size()) {
      // The whole file may carry its EXIF further in than the head (large leading segments).
      MemoryByteSource bytes(work.file.data(), work.file.size);
      work.orientation = ReadPhotoOrientation(bytes);
    }
    bool decoded = ReduceQuick(work, w, h, p, cached, fastTried);
    if (!decoded) {
      // libjpeg for everything else, and for damaged files, where it fills in what is missing.
      JpegOpenStatus status = fastTried || work.file.empty()
                                  ? dec.Open(path)
                                  : dec.OpenMemory(work.file.data(), work.file.size);
      switch (status) {
        case JpegOpenStatus::kOk:
          w = dec.Width();
          h = dec.Height();
          if (w > 0 && h > 0) {
            p = PlaceFor(w, h, work.orientation);
            SetTarget(work, p, w, h, cached);
            ClearCanvas(work, p);
            decoded = ReduceJpeg(work, p);
          }
          dec.Close();
          break;
        case JpegOpenStatus::kNoFile:
          return false;
        case JpegOpenStatus::kReadError:
          throw std::runtime_error(dec.Error());
        case JpegOpenStatus::kNotDecodable: {
          Image rgb;
          if (DecodeOther(path, rgb, other)) {
            work.orientation = kOrientationUpright;  // the tag belongs to JPEG files
            w = rgb.width;
            h = rgb.height;
            p = PlaceFor(w, h, work.orientation);
            SetTarget(work, p, w, h, cached);
            ClearCanvas(work, p);
            ReduceImage(work, rgb, p);
            decoded = true;
          }
          break;
        }
      }
    }
    if (!decoded) {
      if (cached) cache.WriteFailure(key);
      return false;
    }
    if (work.keep) {
      const Image& upright = KeptUpright(work);
      if (cached) WriteEntries(cache, key, upright, w, h, work);
      CanvasFromUpright(work, p, upright);
    }
  }

  r.ThumbStream = EncodeBmp(work.canvas);
  // Measured as stored: the record's size, its grades and what is sent never turn.
  r.Width = w;
  r.Height = h;
  // The thumbnail is upright, so its scale is against the upright width.
  r.ScalePercent = static_cast<double>(p.tw) / ShownSize(w, h, work.orientation).width * 100.0;
  r.ResolutionText = std::to_string(w) + "x" + std::to_string(h);
  r.ThumbBytes = static_cast<std::int64_t>(r.ThumbStream.size());
  GradePhoto(r, sizes);
  if (source) *source = made;
  return true;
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

bool ScaleImageTo(Image& image, int width, int height) {
  constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
  if (width < 1 || height < 1 || image.Empty() || std::int64_t{width} * height > kMaxPixels)
    return false;
  Image scaled;
  ResampleImage(image, scaled, width, height, ResampleKernel::kBilinear);
  image = std::move(scaled);
  return true;
}

}  // namespace brimvale
