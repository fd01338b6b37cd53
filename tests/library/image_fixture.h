#pragma once
// Small generated photos for the image tests: JPEG files with detail (not flat colour),
// optionally carrying an EXIF block, written by our own encoder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "client/library/image.h"
#include "client/library/jpeg_codec.h"
#include "support/test_support.h"

namespace brimvale::testing {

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

// A minimal EXIF APP1 segment (little-endian TIFF, one IFD0 entry: Orientation 6).
inline std::vector<std::uint8_t> ExifSegment() {
  return {0xFF, 0xE1, 0,   34,                           // APP1, length 34
          'E',  'x',  'i', 'f', 0, 0,                    //
          'I',  'I',  42,  0,   8, 0, 0, 0,              // TIFF header, IFD0 at 8
          1,    0,                                       // one entry
          0x12, 0x01, 3,   0,   1, 0, 0, 0, 6, 0, 0, 0,  // Orientation = 6
          0,    0,    0,   0};                           // no next IFD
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
