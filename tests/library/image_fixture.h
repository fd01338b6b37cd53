#pragma once
// Small generated photos for the image tests: JPEG files with detail (not flat colour),
// optionally carrying an EXIF block, written by our own encoder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
  return {0xFF, 0xE1, 0, 34,                                // APP1, length 34
          'E', 'x', 'i', 'f', 0, 0,                         //
          'I', 'I', 42, 0, 8, 0, 0, 0,                      // TIFF header, IFD0 at 8
          1, 0,                                             // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,         // Orientation = 6
          0, 0, 0, 0};                                      // no next IFD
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
