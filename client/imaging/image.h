#pragma once
// A decoded picture in memory: rows top-down, tightly packed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimvale {

enum class PixelFormat {
  kRgb24,   // R, G, B
  kBgra32,  // B, G, R, A (straight alpha), the byte order of 32-bit BMP pixels
};

struct Image {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kRgb24;
  std::vector<std::uint8_t> pixels;

  static int BytesPerPixel(PixelFormat f) { return f == PixelFormat::kRgb24 ? 3 : 4; }
  int BytesPerPixel() const { return BytesPerPixel(format); }
  std::size_t Stride() const { return static_cast<std::size_t>(width) * BytesPerPixel(); }
  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* Row(int y) { return pixels.data() + Stride() * static_cast<std::size_t>(y); }
  const std::uint8_t* Row(int y) const {
    return pixels.data() + Stride() * static_cast<std::size_t>(y);
  }
  // Sets the size and format; pixel content is unspecified (the buffer is reused).
  void Reset(int w, int h, PixelFormat f) {
    width = w;
    height = h;
    format = f;
    pixels.resize(Stride() * static_cast<std::size_t>(h));
  }
};

}  // namespace brimvale
