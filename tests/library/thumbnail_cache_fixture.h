#pragma once
// The desktop thumbnail cache switched on in a scratch folder for one test, and photos that
// carry an EXIF preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/imaging/bmp_image.h"
#include "client/imaging/image.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale::testing {

// A thumbnail maker whose cache lies in a scratch folder of its own.
class CacheOn : public ::testing::Test {
 protected:
  std::filesystem::path Thumbnails() const { return home_ / "thumbnails"; }
  // What a program started by the test needs to find this cache.
  std::vector<std::string> CacheEnvironment() const {
    return {"XDG_CACHE_HOME=" + home_.path().string(), "BRIMVALE_THUMBNAIL_CACHE=1"};
  }

  TempDir photos_;

 private:
  TempDir home_;

 protected:
  const ThumbnailMaker maker_{ThumbnailCache::InCacheHome(home_.path().string())};
};

// Sets a file's modification time a day back: entries are not written for a file changed in
// the current second.
inline void AgeFile(const std::filesystem::path& file,
                    std::chrono::hours by = std::chrono::hours(24)) {
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - by);
}

inline std::vector<unsigned char> JpegBytes(const Image& image, int quality = 90) {
  TempDir dir;
  std::string error;
  if (!SaveJpegFile((dir / "p.jpg").string(), image, quality, &error))
    throw std::runtime_error("fixture: " + error);
  return ReadFileBytes(dir / "p.jpg");
}

// An EXIF APP1 whose IFD0 holds the Orientation and links to an IFD1 that carries `preview`
// (a JPEG) as the thumbnail, the way cameras write it (little-endian TIFF).
inline std::vector<unsigned char> ExifWithPreview(const std::vector<unsigned char>& preview,
                                                  int orientation) {
  std::vector<unsigned char> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](unsigned v) {
    tiff.push_back(static_cast<unsigned char>(v));
    tiff.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto entry = [&](unsigned tag, unsigned type, unsigned value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  u16(1);  // IFD0 at 8
  entry(0x0112, 3, static_cast<unsigned>(orientation));
  u32(26);  // IFD1
  u16(3);
  entry(0x0103, 3, 6);  // JPEG compressed
  entry(0x0201, 4, 68);
  entry(0x0202, 4, static_cast<unsigned>(preview.size()));
  u32(0);
  tiff.insert(tiff.end(), preview.begin(), preview.end());
  const std::size_t length = 2 + 6 + tiff.size();
  const unsigned char head[10] = {0xFF,
                                  0xE1,
                                  static_cast<unsigned char>(length >> 8),
                                  static_cast<unsigned char>(length),
                                  'E',
                                  'x',
                                  'i',
                                  'f',
                                  0,
                                  0};
  std::vector<unsigned char> seg(sizeof head + tiff.size());
  std::copy(head, head + sizeof head, seg.begin());
  std::copy(tiff.begin(), tiff.end(), seg.begin() + sizeof head);
  return seg;
}

// Writes `stored` as a JPEG carrying the preview (JPEG bytes) and the Orientation tag.
inline void WriteJpegWithPreview(const std::filesystem::path& file, const Image& stored,
                                 const std::vector<unsigned char>& preview, int orientation = 1) {
  auto bytes = JpegBytes(stored);
  auto seg = ExifWithPreview(preview, orientation);
  bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
  WriteFileBytes(file, bytes);
}

// A w x h photo of the pattern carrying a preview of itself, as a camera writes it.
inline void WritePhotoWithOwnPreview(const std::filesystem::path& file, int w = 640, int h = 480) {
  Image preview;
  ResampleImage(PatternImage(w, h), preview, 160, 160 * h / w, ResampleKernel::kAreaAverage);
  WriteJpegWithPreview(file, PatternImage(w, h), JpegBytes(preview));
}

// The same with a stale preview: a blue picture the photo does not show.
inline void WritePhotoWithStalePreview(const std::filesystem::path& file, int w = 640,
                                       int h = 480) {
  WriteJpegWithPreview(file, PatternImage(w, h),
                       JpegBytes(SolidImage(160, 160 * h / w, 20, 40, 220)));
}

// The thumbnail BMP of a record as an image (32-bit BGRA).
inline Image ThumbOf(const std::vector<std::uint8_t>& bmp) {
  Image out;
  if (!DecodeBmp(bmp.data(), bmp.size(), out)) throw std::runtime_error("fixture: not a BMP");
  return out;
}

// Whether the centre pixel of a BGRA picture is near r, g, b.
inline bool CentreIs(const Image& bgra, int r, int g, int b) {
  const std::uint8_t* p = bgra.Row(bgra.height / 2) + 4 * (bgra.width / 2);
  auto near = [](int v, int want) { return v > want - 30 && v < want + 30; };
  return near(p[2], r) && near(p[1], g) && near(p[0], b);
}

}  // namespace brimvale::testing
