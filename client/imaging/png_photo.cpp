#include "client/imaging/png_photo.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace brimvale {
namespace {

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void OnError(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  if (read) read->message = message ? message : "damaged PNG";
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

ColourProfile ProfileOf(png_structp png, png_infop info) {
  ColourProfile p;
  png_charp name = nullptr;
  int compression = 0;
  png_bytep bytes = nullptr;
  png_uint_32 length = 0;
  if (png_get_valid(png, info, PNG_INFO_iCCP) &&
      png_get_iCCP(png, info, &name, &compression, &bytes, &length) && bytes && length > 0) {
    p.kind = ColourProfile::Kind::kIcc;
    p.icc.assign(bytes, bytes + length);
    return p;
  }
  if (png_get_valid(png, info, PNG_INFO_sRGB)) return p;
  auto& c = p.primaries;
  const bool chrm = png_get_valid(png, info, PNG_INFO_cHRM) &&
                    png_get_cHRM(png, info, &c.white[0], &c.white[1], &c.red[0], &c.red[1],
                                 &c.green[0], &c.green[1], &c.blue[0], &c.blue[1]);
  png_fixed_point gamma = 0;
  const bool gama =
      png_get_valid(png, info, PNG_INFO_gAMA) && png_get_gAMA_fixed(png, info, &gamma) && gamma > 0;
  if (!chrm && !gama) return p;
  if (!chrm) p.primaries = {};  // sRGB's primaries
  p.kind = ColourProfile::Kind::kPrimaries;
  p.primaries.gamma = gama ? 100000.0 / gamma : 2.2;
  return p;
}

// Reads up to the pixels; sets the transforms to 8-bit RGB or RGBA.
bool Begin(PngRead& r, std::FILE* file, bool& alpha) {
  png_init_io(r.png, file);
  png_set_benign_errors(r.png, 1);
#ifdef PNG_SKIP_sRGB_CHECK_PROFILE
  png_set_option(r.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#endif
  png_read_info(r.png, r.info);
  const int type = png_get_color_type(r.png, r.info);
  const int depth = png_get_bit_depth(r.png, r.info);
  if (depth == 16) png_set_strip_16(r.png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  alpha = png_get_channels(r.png, r.info) == 4;
  return true;
}

}  // namespace

bool LooksLikePng(const std::uint8_t* head, std::size_t size) {
  return size >= 8 && png_sig_cmp(head, 0, 8) == 0;
}

bool ReadPngColourProfile(const std::string& path, ColourProfile& profile) {
  profile = {};
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  PngRead r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, file.get());
  png_set_benign_errors(r.png, 1);
#ifdef PNG_SKIP_sRGB_CHECK_PROFILE
  png_set_option(r.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#endif
  png_read_info(r.png, r.info);  // the colour chunks come before the pixels
  profile = ProfileOf(r.png, r.info);
  return true;
}

bool ReadPngPhotoSize(const std::uint8_t* head, std::size_t size, int& width, int& height) {
  if (size < 24 || !LooksLikePng(head, 8) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  };
  const std::uint32_t w = be32(head + 16), h = be32(head + 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool DecodePngPhoto(const std::string& path, Image& rgb, ColourProfile& profile, std::string* error,
                    std::int64_t maxPixels) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(std::strerror(errno));
  PngRead r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  if (!r.png) return fail("out of memory");
  r.info = png_create_info_struct(r.png);
  if (!r.info) return fail("out of memory");
  // Nothing with a destructor is created between setjmp and the calls that may jump.
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0, height = 0;
  bool alpha = false;
  if (setjmp(png_jmpbuf(r.png))) return fail(r.message.empty() ? "damaged PNG" : r.message);
  Begin(r, file.get(), alpha);
  width = png_get_image_width(r.png, r.info);
  height = png_get_image_height(r.png, r.info);
  if (width == 0 || height == 0 ||
      static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) > maxPixels)
    return fail("the picture is too large");
  const std::size_t channels = alpha ? 4 : 3;
  const std::size_t stride = std::size_t{width} * channels;
  pixels.resize(stride * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + stride * y;
  png_read_image(r.png, rows.data());
  profile = ProfileOf(r.png, r.info);
  png_read_end(r.png, nullptr);

  rgb.Reset(static_cast<int>(width), static_cast<int>(height), PixelFormat::kRgb24);
  for (png_uint_32 y = 0; y < height; ++y) {
    const std::uint8_t* s = rows[y];
    std::uint8_t* d = rgb.Row(static_cast<int>(y));
    if (!alpha) {
      std::memcpy(d, s, stride);
      continue;
    }
    for (png_uint_32 x = 0; x < width; ++x, s += 4, d += 3) {
      const unsigned a = s[3];
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((s[c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return true;
}

}  // namespace brimvale
