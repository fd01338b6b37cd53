/*
 * Reads and writes BMP file images held in memory. ParseHeader checks the header and turns its
 * pixel layout into one Channel for each colour; ProbeBmpSize stops there, while DecodeBmp goes on
 * to check that the pixel rows fit the data and reads each pixel through the channels into a BGRA
 * picture. EncodeBmp goes the other way and builds headers and rows in one buffer. Multi-byte
 * header fields pass through the Put and Get helpers, which work byte by byte in little-endian
 * order whatever the host's.
 */
#include "client/imaging/bmp_image.h"

#include <cstring>

namespace brimvale {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kV5HeaderBytes = 124;
constexpr std::int32_t kPixelsPerMetre = 3780;  // 96 dots per inch
// At four bytes per decoded pixel this bounds the BGRA picture at 1 GiB.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}
std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// One colour channel described by a bit mask: shift down, then scale to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // Finds the lowest set bit and the largest value the mask can hold: 0x0000FF00 gives shift 8 and
  // max 255. A zero mask returns early, since the search for a set bit would never end; its max of
  // 0 makes Get return 0.
  static Channel From(std::uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1u) == 0) ++c.shift;
    c.max = mask >> c.shift;
    return c;
  }
  std::uint8_t Get(std::uint32_t px) const {
    if (max == 0) return 0;
    std::uint64_t v = (px & mask) >> shift;
    if (max == 255) return static_cast<std::uint8_t>(v);
    // Rounds to the nearest of 256 levels: a 10-bit value of 512 with max 1023 gives 131071 / 1023
    // = 128. The 64-bit v keeps the product from overflowing for wide masks.
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

struct BmpHeader {
  std::uint32_t dataOffset = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows top-down
  int bpp = 0;
  Channel r, g, b, a;
  bool hasAlpha = false;
};

bool ParseHeader(const std::uint8_t* data, std::size_t size, BmpHeader& h, std::string* error) {
  // The 12 bytes past the file header cover the shortest info header, so the size field can be
  // read before the header's own length is checked.
  if (size < kFileHeaderBytes + 12 || data[0] != 'B' || data[1] != 'M')
    return Fail(error, "not a BMP image");
  h.dataOffset = Get32(data + 10);
  const std::uint8_t* info = data + kFileHeaderBytes;
  std::uint32_t infoSize = Get32(info);
  if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
      infoSize != 124)
    return Fail(error, "unknown BMP header size");
  if (size < kFileHeaderBytes + std::uint64_t{infoSize}) return Fail(error, "BMP header cut short");
  std::uint32_t compression = 0;
  if (infoSize == 12) {
    h.width = Get16(info + 4);
    h.height = Get16(info + 6);
    if (Get16(info + 8) != 1) return Fail(error, "BMP plane count is not 1");
    h.bpp = static_cast<int>(Get16(info + 10));
  } else {
    h.width = static_cast<std::int32_t>(Get32(info + 4));
    h.height = static_cast<std::int32_t>(Get32(info + 8));
    if (Get16(info + 12) != 1) return Fail(error, "BMP plane count is not 1");
    h.bpp = static_cast<int>(Get16(info + 14));
    compression = Get32(info + 16);
  }
  if (h.bpp != 24 && h.bpp != 32) return Fail(error, "only 24- and 32-bit BMP images are read");
  if (compression != 0 && compression != 3 && compression != 6)
    return Fail(error, "compressed BMP images are not read");
  if (compression != 0 && h.bpp != 32) return Fail(error, "bit fields need 32 bits per pixel");
  // The most negative height is refused because its positive counterpart does not fit the int that
  // the callers store it in.
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return Fail(error, "bad BMP size");
  std::int64_t rows = h.height < 0 ? -h.height : h.height;
  if (h.width * rows > kMaxPixels) return Fail(error, "BMP image too large");

  if (compression == 0) {
    h.r = Channel::From(0x00FF0000);
    h.g = Channel::From(0x0000FF00);
    h.b = Channel::From(0x000000FF);
  } else {
    // Masks sit inside the larger headers, or right after a 40-byte one.
    std::uint64_t masksAt = kFileHeaderBytes + 40;
    // With compression 3, headers of 40 and 52 bytes give three masks and no alpha; 56 bytes or
    // more give a fourth.
    int count = compression == 6 || infoSize >= 56 ? 4 : 3;
    if (masksAt + 4u * count > size) return Fail(error, "BMP bit masks cut short");
    h.r = Channel::From(Get32(data + masksAt));
    h.g = Channel::From(Get32(data + masksAt + 4));
    h.b = Channel::From(Get32(data + masksAt + 8));
    if (count == 4) h.a = Channel::From(Get32(data + masksAt + 12));
    h.hasAlpha = h.a.mask != 0;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Image& image) {
  const bool alpha = image.format == PixelFormat::kBgra32;
  const std::size_t w = static_cast<std::size_t>(image.width);
  const std::size_t h = static_cast<std::size_t>(image.height);
  // RGB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  // The padding stays zero from the vector's fill.
  const std::size_t stride = alpha ? w * 4 : (w * 3 + 3) & ~std::size_t{3};
  const std::size_t infoBytes = alpha ? kV5HeaderBytes : 40;
  const std::size_t offset = kFileHeaderBytes + infoBytes;
  std::vector<std::uint8_t> out(offset + stride * h, 0);
  std::uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<std::uint32_t>(out.size()));
  Put32(p + 10, static_cast<std::uint32_t>(offset));
  std::uint8_t* info = p + kFileHeaderBytes;
  Put32(info, static_cast<std::uint32_t>(infoBytes));
  Put32(info + 4, static_cast<std::uint32_t>(w));
  Put32(info + 8, static_cast<std::uint32_t>(h));  // positive: rows bottom-up
  Put16(info + 12, 1);
  Put16(info + 14, alpha ? 32 : 24);
  Put32(info + 16, alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
  Put32(info + 20, static_cast<std::uint32_t>(stride * h));
  Put32(info + 24, kPixelsPerMetre);
  Put32(info + 28, kPixelsPerMetre);
  if (alpha) {
    Put32(info + 40, 0x00FF0000);
    Put32(info + 44, 0x0000FF00);
    Put32(info + 48, 0x000000FF);
    Put32(info + 52, 0xFF000000);
    Put32(info + 56, 0x73524742);  // 'sRGB' colour space
    Put32(info + 108, 4);          // rendering intent: pictures
  }
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = image.Row(static_cast<int>(y));
    // The picture's first row goes last in the file, as the positive height says.
    std::uint8_t* dst = p + offset + stride * (h - 1 - y);
    if (alpha) {
      std::memcpy(dst, src, w * 4);
    } else {
      for (std::size_t x = 0; x < w; ++x) {
        dst[3 * x + 0] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x + 0];
      }
    }
  }
  return out;
}

bool ProbeBmpSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  BmpHeader h;
  // Nothing past the header is looked at, so a file whose pixel rows are cut short still yields
  // its size.
  if (!ParseHeader(data, size, h, nullptr)) return false;
  width = static_cast<int>(h.width);
  height = static_cast<int>(h.height < 0 ? -h.height : h.height);
  return true;
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
  BmpHeader h;
  if (!ParseHeader(data, size, h, error)) return false;
  const bool topDown = h.height < 0;
  const std::int64_t rows = topDown ? -h.height : h.height;
  const std::int64_t bytesPerPixel = h.bpp / 8;
  const std::int64_t stride = (h.width * h.bpp + 31) / 32 * 4;
  // Checked before the picture is allocated, and in 64 bits so that a large offset cannot wrap;
  // the last row must include its padding.
  if (std::uint64_t{h.dataOffset} + static_cast<std::uint64_t>(stride * rows) > size)
    return Fail(error, "BMP pixel data cut short");

  Image img;
  img.Reset(static_cast<int>(h.width), static_cast<int>(rows), PixelFormat::kBgra32);
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = data + h.dataOffset + stride * (topDown ? y : rows - 1 - y);
    std::uint8_t* dst = img.Row(static_cast<int>(y));
    for (std::int64_t x = 0; x < h.width; ++x, src += bytesPerPixel, dst += 4) {
      // Three bytes are read for a 24-bit pixel, since a four-byte read could run past the end of
      // the data at the last one.
      std::uint32_t px =
          bytesPerPixel == 4 ? Get32(src) : (Get16(src) | (std::uint32_t{src[2]} << 16));
      dst[0] = h.b.Get(px);
      dst[1] = h.g.Get(px);
      dst[2] = h.r.Get(px);
      dst[3] = h.hasAlpha ? h.a.Get(px) : 255;
    }
  }
  // The caller's picture changes only here, so a failed decode leaves it as it was.
  out = std::move(img);
  return true;
}

}  // namespace brimvale
