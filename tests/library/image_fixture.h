#pragma once
// Small generated photos for the image tests: JPEG files with detail (not flat colour),
// optionally carrying an EXIF block, written by our own encoder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "client/imaging/image.h"
#include "client/imaging/jpeg_codec.h"
#include "support/test_support.h"

namespace brimvale::testing {

// A w x h RGB picture of one colour.
inline Image SolidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image img;
  img.Reset(w, h, PixelFormat::kRgb24);
  for (std::size_t i = 0; i < img.pixels.size(); i += 3) {
    img.pixels[i] = r;
    img.pixels[i + 1] = g;
    img.pixels[i + 2] = b;
  }
  return img;
}

// A w x h RGB picture: smooth gradients with a fine checker laid over them.
inline Image PatternImage(int w, int h) {
  Image img;
  img.Reset(w, h, PixelFormat::kRgb24);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = img.Row(y);
    for (int x = 0; x < w; ++x) {
      int fine = ((x / 3 + y / 3) & 1) ? 20 : -20;
      auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      row[3 * x + 0] = clamp(x * 255 / (w > 1 ? w - 1 : 1) + fine);
      row[3 * x + 1] = clamp(y * 255 / (h > 1 ? h - 1 : 1) - fine);
      row[3 * x + 2] = clamp(128 + fine);
    }
  }
  return img;
}

// A minimal EXIF APP1 segment (little-endian TIFF, one IFD0 entry: Orientation).
inline std::vector<std::uint8_t> ExifSegment(std::uint8_t orientation = 6) {
  return {0xFF, 0xE1, 0,   34,                                     // APP1, length 34
          'E',  'x',  'i', 'f', 0, 0,                              //
          'I',  'I',  42,  0,   8, 0, 0, 0,                        // TIFF header, IFD0 at 8
          1,    0,                                                 // one entry
          0x12, 0x01, 3,   0,   1, 0, 0, 0, orientation, 0, 0, 0,  // Orientation
          0,    0,    0,   0};                                     // no next IFD
}

// The marked picture: w x h upright, mid grey, a red square at the top-left corner and a green
// one at the top-right, so that every turn and mirror of it looks different.
enum class Mark { kRed, kGreen, kGrey, kOther };
inline Image MarkedUpright(int w, int h) {
  Image img;
  img.Reset(w, h, PixelFormat::kRgb24);
  const int side = std::min(w, h) / 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Row(y) + 3 * x;
      const bool top = y < side, left = x < side, right = x >= w - side;
      p[0] = top && left ? 230 : top && right ? 20 : 128;
      p[1] = top && left ? 20 : top && right ? 220 : 128;
      p[2] = top && (left || right) ? 20 : 128;
    }
  return img;
}
inline Mark MarkAt(const Image& img, int x, int y) {
  const std::uint8_t* p = img.Row(y) + x * img.BytesPerPixel();
  int r = p[0], g = p[1], b = p[2];
  if (img.format == PixelFormat::kBgra32) std::swap(r, b);
  auto near = [](int v, int want) { return v > want - 40 && v < want + 40; };
  if (near(r, 230) && near(g, 20) && near(b, 20)) return Mark::kRed;
  if (near(r, 20) && near(g, 220) && near(b, 20)) return Mark::kGreen;
  if (near(r, 128) && near(g, 128) && near(b, 128)) return Mark::kGrey;
  return Mark::kOther;
}
// True when the picture shows the marked picture upright: red top-left, green top-right, grey
// at the bottom corners (a few pixels in from each corner).
inline bool ShowsMarkUpright(const Image& img) {
  const int in = std::max(1, std::min(img.width, img.height) / 12);
  const int r = img.width - 1 - in, b = img.height - 1 - in;
  return MarkAt(img, in, in) == Mark::kRed && MarkAt(img, r, in) == Mark::kGreen &&
         MarkAt(img, in, b) == Mark::kGrey && MarkAt(img, r, b) == Mark::kGrey;
}

// The stored pixels whose EXIF orientation shows `upright`, from the tag's definition: where
// the stored 0th row and 0th column lie in the picture as shown.
inline Image StoredFor(const Image& upright, int orientation) {
  enum Side { kTop, kBottom, kLeft, kRight };
  static const Side row0[9] = {kTop, kTop, kTop, kBottom, kBottom, kLeft, kRight, kRight, kLeft};
  static const Side col0[9] = {kLeft, kLeft, kRight, kRight, kLeft, kTop, kTop, kBottom, kBottom};
  const bool swap = orientation >= 5;
  const int sw = swap ? upright.height : upright.width, sh = swap ? upright.width : upright.height;
  const int W = upright.width, H = upright.height;
  Image stored;
  stored.Reset(sw, sh, upright.format);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      int u = 0, v = 0;
      switch (row0[orientation]) {  // the row index runs away from the side row 0 lies on
        case kTop:
          v = y;
          break;
        case kBottom:
          v = H - 1 - y;
          break;
        case kLeft:
          u = y;
          break;
        case kRight:
          u = W - 1 - y;
          break;
      }
      switch (col0[orientation]) {
        case kLeft:
          u = x;
          break;
        case kRight:
          u = W - 1 - x;
          break;
        case kTop:
          v = x;
          break;
        case kBottom:
          v = H - 1 - x;
          break;
      }
      std::memcpy(stored.Row(y) + x * stored.BytesPerPixel(),
                  upright.Row(v) + u * upright.BytesPerPixel(), upright.BytesPerPixel());
    }
  return stored;
}

// Writes the marked picture (w x h upright) as the JPEG a camera would for that orientation:
// stored pixels and, unless orientation is 0, an EXIF block with the tag.
inline void WriteMarkedJpeg(const std::filesystem::path& file, int w, int h, int orientation) {
  std::string error;
  if (!SaveJpegFile(file.string(), StoredFor(MarkedUpright(w, h), orientation ? orientation : 1),
                    95, &error))
    throw std::runtime_error("fixture: " + error);
  if (orientation == 0) return;
  auto bytes = ReadFileBytes(file);
  auto seg = ExifSegment(static_cast<std::uint8_t>(orientation));
  bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
  WriteFileBytes(file, bytes);
}

// Writes a JPEG of the pattern; with exif, an EXIF APP1 follows the SOI marker.
inline void WriteTestJpeg(const std::filesystem::path& file, int w, int h, bool exif = false,
                          int quality = 90) {
  std::string error;
  if (!SaveJpegFile(file.string(), PatternImage(w, h), quality, &error))
    throw std::runtime_error("fixture: " + error);
  if (!exif) return;
  auto bytes = ReadFileBytes(file);
  auto seg = ExifSegment();
  bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
  WriteFileBytes(file, bytes);
}

// Options of a JPEG written straight through libjpeg.
struct RawJpegOptions {
  int lumaH = 2, lumaV = 2;  // sampling of the first component (others 1 x 1)
  int restartRows = 0;       // a restart marker every this many MCU rows
  int quality = 95;
  bool progressive = false;
  bool scanPerComponent = false;  // sequential, but one scan for each component
};

// Writes pixels (components bytes each) as a JPEG of the given colour model through libjpeg.
inline void WriteRawJpeg(const std::filesystem::path& file, int w, int h, int components,
                         J_COLOR_SPACE space, const std::vector<std::uint8_t>& pixels,
                         RawJpegOptions o = {}) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) throw std::runtime_error("fixture: cannot write " + file.string());
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  if (space == JCS_CMYK) c.write_Adobe_marker = TRUE;
  c.comp_info[0].h_samp_factor = components == 1 ? 1 : o.lumaH;
  c.comp_info[0].v_samp_factor = components == 1 ? 1 : o.lumaV;
  c.restart_in_rows = o.restartRows;
  jpeg_set_quality(&c, o.quality, TRUE);
  if (o.progressive) jpeg_simple_progression(&c);
  jpeg_scan_info scans[MAX_COMPONENTS];
  if (o.scanPerComponent && components <= MAX_COMPONENTS) {
    for (int i = 0; i < components; ++i) {
      scans[i] = jpeg_scan_info{};
      scans[i].comps_in_scan = 1;
      scans[i].component_index[0] = i;
      scans[i].Ss = 0;
      scans[i].Se = 63;
    }
    c.scan_info = scans;
    c.num_scans = components;
  }
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = const_cast<std::uint8_t*>(pixels.data()) + std::size_t(y) * w * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

inline void WriteRawJpeg(const std::filesystem::path& file, const Image& rgb,
                         RawJpegOptions o = {}) {
  WriteRawJpeg(file, rgb.width, rgb.height, 3, JCS_RGB, rgb.pixels, o);
}

// The marker codes of a JPEG from SOI up to SOS (0xD8, 0xE0, 0xDB, 0xC0, ... 0xDA).
inline std::vector<int> JpegMarkers(const std::vector<unsigned char>& b) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i + 1 < b.size() && b[i] == 0xFF) {
    int code = b[i + 1];
    out.push_back(code);
    if (code == 0xD8) {
      i += 2;
      continue;
    }
    if (code == 0xDA || code == 0xD9 || i + 3 >= b.size()) break;
    i += 2 + ((static_cast<std::size_t>(b[i + 2]) << 8) | b[i + 3]);
  }
  return out;
}

}  // namespace brimvale::testing
