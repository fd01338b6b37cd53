#pragma once
// Small JPEG byte images for the metadata tests, built segment by segment.
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& b, const Bytes& more) {
  b.reserve(b.size() + more.size());
  for (std::uint8_t x : more) b.push_back(x);  // (g++ 12 warns wrongly about vector::insert here)
}
inline Bytes Append2(Bytes a, const Bytes& b) {
  Append(a, b);
  return a;
}

inline Bytes Segment(std::uint8_t code, const Bytes& payload) {
  std::size_t len = payload.size() + 2;
  Bytes b{0xFF, code, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)};
  Append(b, payload);
  return b;
}

inline Bytes FrameHeader(std::uint8_t code, std::uint16_t width, std::uint16_t height) {
  return Segment(code, {8, static_cast<std::uint8_t>(height >> 8),
                        static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                        static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
}

inline Bytes Jfif() {
  return Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
}  // 16 bytes in all

inline Bytes StartOfScan() { return Segment(0xDA, {1, 1, 0, 0, 0x3F, 0}); }

// A TIFF structure in either byte order: IFD0 at `ifd0Offset` pointing to an Exif IFD that
// holds DateTimeOriginal (when `date` is not empty) with `count` (0: date size + 1).
struct TiffSpec {
  bool bigEndian = false;
  std::uint32_t ifd0Offset = 8;
  std::string date = "2008:07:15 14:03:22";
  std::uint32_t count = 0;
  bool exifPointer = true;
};

inline Bytes Tiff(const TiffSpec& s) {
  Bytes t;
  auto u16 = [&](std::uint16_t v) {
    if (s.bigEndian)
      t.insert(t.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    else
      t.insert(t.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  };
  auto u32 = [&](std::uint32_t v) {
    if (s.bigEndian) {
      u16(static_cast<std::uint16_t>(v >> 16));
      u16(static_cast<std::uint16_t>(v));
    } else {
      u16(static_cast<std::uint16_t>(v));
      u16(static_cast<std::uint16_t>(v >> 16));
    }
  };
  t.push_back(s.bigEndian ? 'M' : 'I');
  t.push_back(s.bigEndian ? 'M' : 'I');
  u16(42);
  u32(s.ifd0Offset);
  t.resize(s.ifd0Offset, 0xAA);
  // IFD0: one entry (the Exif pointer) or a harmless other tag, then the next-IFD link.
  std::uint32_t exifAt = s.ifd0Offset + 2 + 12 + 4;
  u16(1);
  if (s.exifPointer) {
    u16(0x8769);
    u16(4);
    u32(1);
    u32(exifAt);
  } else {
    u16(0x0112);
    u16(3);
    u32(1);
    u32(1);
  }
  u32(0);
  // Exif IFD: one entry, DateTimeOriginal, its text after the directory.
  std::uint32_t textAt = exifAt + 2 + 12 + 4;
  std::uint32_t count = s.count ? s.count : static_cast<std::uint32_t>(s.date.size() + 1);
  u16(s.date.empty() ? 0 : 1);
  if (!s.date.empty()) {
    u16(0x9003);
    u16(2);
    u32(count);
    u32(textAt);
  }
  u32(0);
  for (char c : s.date) t.push_back(static_cast<std::uint8_t>(c));
  if (!s.date.empty()) t.push_back(0);
  return t;
}

inline Bytes ExifApp1(const Bytes& tiff) {
  Bytes payload{'E', 'x', 'i', 'f', 0, 0};
  Append(payload, tiff);
  return Segment(0xE1, payload);
}

// SOI, the given segments, a baseline frame header of w x h, SOS and a little scan data.
inline Bytes Jpeg(const std::vector<Bytes>& segments, std::uint8_t frame = 0xC0,
                  std::uint16_t w = 24, std::uint16_t h = 16) {
  Bytes b{0xFF, 0xD8};
  for (const Bytes& s : segments) Append(b, s);
  Append(b, Segment(0xDB, Bytes(65, 1)));
  Append(b, FrameHeader(frame, w, h));
  Append(b, StartOfScan());
  Append(b, {0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9});
  return b;
}

}  // namespace brimvale::testing
