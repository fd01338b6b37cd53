/*
 * Turns a PNG stream into rows of 8-bit RGB for a sink, and reads its size and colour chunks. A
 * decode reads the header, checks the size, takes the profile, asks the sink what size it wants
 * and picks a whole reduction factor. It then sets libpng's transforms, and each row goes through
 * OnWhite and, when reduced, the RowResampler. libpng reports errors by a long jump, so whatever
 * owns memory or a file is made before setjmp, and the message travels in PngRead. The probing
 * functions share the signature and size checks but decode no pixels.
 */
#include "client/imaging/png_photo.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/imaging/resample.h"

namespace brimvale {
namespace {

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Owns libpng's two structs and the last error text. libpng holds this object's address as its
// error pointer, so it must stay where it is while png lives. The destructor copes with either
// struct still null, so a half-made reader can simply go out of scope.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Must not return to libpng. The message is copied before the jump, since it may lie in a stack
// buffer that the jump abandons.
void OnError(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  if (read) read->message = message ? message : "damaged PNG";
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Picks one source of colour, strongest first: an ICC profile, then the sRGB chunk, then cHRM and
// gAMA. Call it after png_read_info.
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
  // gAMA holds the encoding exponent times 100,000 and the profile wants its inverse: 45455 gives
  // 100000 / 45455, about 2.2. That is also the value used when only cHRM is there.
  p.primaries.gamma = gama ? 100000.0 / gamma : 2.2;
  return p;
}

// One limit per kind of chunk: the colour chunks and the transparency are read, every other
// ancillary chunk is skipped unread; none may make libpng hold more than a large ICC profile,
// nor may it keep more than a few.
constexpr png_alloc_size_t kChunkBytesMax = 8 << 20;
constexpr png_uint_32 kChunksKeptMax = 32;

void SetLimits(png_structp png) {
  // Lets libpng carry on with a warning after faults it counts as harmless.
  png_set_benign_errors(png, 1);
#ifdef PNG_SKIP_sRGB_CHECK_PROFILE
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#endif
  png_set_user_limits(png, kPngPhotoSideMax, kPngPhotoSideMax);
  png_set_chunk_cache_max(png, kChunksKeptMax);
  png_set_chunk_malloc_max(png, kChunkBytesMax);
  // The order matters: this call drops the ancillary chunks, and the second one below gives the
  // listed names back their default handling. Each name takes five bytes with its NUL, the last
  // NUL being the literal's own.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static constexpr png_byte kRead[] = "tRNS\0iCCP\0sRGB\0cHRM\0gAMA\0eXIf";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kRead, 6);
}

// Sets the transforms to 8-bit RGB or RGBA (the interlace is handled by the caller).
void SetTransforms(png_structp png, png_infop info) {
  // These calls only register the work; png_read_update_info puts it into effect, so they must
  // come before it. A 4-bit grey image is widened to 8 bits and then to RGB; a palette with tRNS
  // ends as RGBA.
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
}

// A row of RGB or RGBA as RGB, laid on white.
void OnWhite(const std::uint8_t* s, std::size_t width, bool alpha, std::uint8_t* d) {
  if (!alpha) {
    std::memcpy(d, s, width * 3);
    return;
  }
  for (std::size_t x = 0; x < width; ++x, s += 4, d += 3) {
    const unsigned a = s[3];
    // Blends with white, and the 127 rounds to nearest. A value of 100 at alpha 51 gives (5100 +
    // 52020 + 127) / 255 = 224.
    for (int c = 0; c < 3; ++c)
      d[c] = static_cast<std::uint8_t>((s[c] * a + 255 * (255 - a) + 127) / 255);
  }
}

// The largest whole factor a w x h picture is reduced by that still covers `wanted` (1: none).
std::uint32_t ReductionFor(std::uint32_t w, std::uint32_t h, GridSize wanted) {
  // The smaller of the two ratios wins, so that both sides still cover the request: 6000 x 4000
  // for 1000 x 1000 gives 6 and 4, so 4, and a picture of 1500 x 1000.
  std::uint32_t k = 0;
  if (wanted.width > 0) k = w / static_cast<std::uint32_t>(wanted.width);
  if (wanted.height > 0) {
    const std::uint32_t ky = h / static_cast<std::uint32_t>(wanted.height);
    k = k == 0 ? ky : std::min(k, ky);
  }
  return std::max<std::uint32_t>(k, 1);
}

// What the rows pass through; made before libpng may jump, so that a jump leaks nothing.
struct RowWork {
  std::vector<std::uint8_t> row;    // a row as libpng gives it
  std::vector<std::uint8_t> rgb;    // the same on white
  std::vector<std::uint8_t> whole;  // every row, for a full-size picture of an interlaced file
  std::vector<png_bytep> rows;
  RowResampler reducer;
  RowResampler::EmitRow emit;
};

// The rows in order, each reduced or handed on. An interlaced file's last pass holds every other
// row whole: a reduced picture is made of those alone, and the earlier passes are read past.
bool ReadRows(PngRead& r, std::FILE* file, ImageSink& sink, ImageInfo& info, ColourProfile& profile,
              RowWork& work, PngDecodeCounts& counts) {
  // Any libpng error below lands here, with the reason already in r.message. The sink may have
  // received some rows by then.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, file);
  SetLimits(r.png);
  png_read_info(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info);
  const png_uint_32 height = png_get_image_height(r.png, r.info);
  if (!PngPhotoSizeAllowed(width, height)) {
    r.message = "more pixels than a photo has (" + std::to_string(width) + "x" +
                std::to_string(height) + ")";
    return false;
  }
  // Must be filled before sink.Wanted is asked, which takes the photo's size from it.
  info = {static_cast<int>(width), static_cast<int>(height), kOrientationUpright};
  profile = ProfileOf(r.png, r.info);
  const std::uint32_t k = ReductionFor(width, height, sink.Wanted(info));
  SetTransforms(r.png, r.info);
  const bool interlaced = png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_ADAM7;
  const bool whole = interlaced && (k == 1 || height < 2);
  // Has to precede png_read_update_info. With it png_read_image merges the seven passes into full
  // rows; without it each pass arrives as its own small picture.
  if (whole) png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  const bool alpha = png_get_channels(r.png, r.info) == 4;
  const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
  // OnWhite reads three or four bytes for each pixel, so a shorter row would be read past its end.
  if (rowBytes < std::size_t{width} * (alpha ? 4 : 3)) {
    r.message = "an unexpected pixel layout";
    return false;
  }
  // Rounded up, so leftover pixels still count: 4001 wide at factor 4 gives 1001.
  const auto outW = static_cast<int>((width + k - 1) / k);
  const auto outH = static_cast<int>((height + k - 1) / k);
  if (!sink.Begin(outW, outH)) {
    r.message = "refused";
    return false;
  }
  work.rgb.resize(std::size_t{width} * 3);
  if (whole) {
    // The pixel limit checked above bounds this: 100 million pixels at four bytes are 400 MB.
    work.whole.resize(rowBytes * height);
    work.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) work.rows[y] = work.whole.data() + rowBytes * y;
    counts.rowsHeld = height;
    png_read_image(r.png, work.rows.data());
    for (png_uint_32 y = 0; y < height; ++y) {
      OnWhite(work.rows[y], width, alpha, work.rgb.data());
      sink.Row(static_cast<int>(y), work.rgb.data());
    }
  } else {
    work.row.resize(rowBytes);
    counts.rowsHeld = 1;
    // The last Adam7 pass carries rows 1, 3, 5 and so on, height / 2 of them. With 4000 rows and a
    // factor of 4, the reducer is fed 2000 rows for 1000 out.
    const png_uint_32 fed = interlaced ? height / 2 : height;
    if (k > 1)
      work.reducer.Reset(static_cast<int>(width), static_cast<int>(fed), outW, outH, 3,
                         ResampleKernel::kAreaAverage);
    // A plain file runs the loop once, as pass 6. The earlier passes of an interlaced one must
    // still be read, because the compressed stream can only be taken in order.
    for (int pass = interlaced ? 0 : 6; pass < 7; ++pass) {
      const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
      if (rows == 0 || PNG_PASS_COLS(width, pass) == 0) continue;  // libpng skips such a pass
      for (png_uint_32 y = 0; y < rows; ++y) {
        png_read_row(r.png, work.row.data(), nullptr);
        if (pass < 6) continue;
        OnWhite(work.row.data(), width, alpha, work.rgb.data());
        if (k > 1)
          work.reducer.PushRow(work.rgb.data(), work.emit);
        else
          sink.Row(static_cast<int>(y), work.rgb.data());
      }
    }
  }
  // Reads on to the end chunk, so a file cut off after its pixels fails too, although the sink
  // already has its rows.
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

bool LooksLikePng(const std::uint8_t* head, std::size_t size) {
  return size >= 8 && png_sig_cmp(head, 0, 8) == 0;
}

// Stops where the pixels start. The file and the reader exist before setjmp, so the return after a
// jump still releases both.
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
  SetLimits(r.png);
  png_read_info(r.png, r.info);  // the colour chunks come before the pixels
  profile = ProfileOf(r.png, r.info);
  return true;
}

bool ReadPngPhotoSize(const std::uint8_t* head, std::size_t size, int& width, int& height) {
  // The signature takes 8 bytes and the chunk length 4, which puts the type at 12, the width at 16
  // and the height at 20, both big-endian.
  if (size < 24 || !LooksLikePng(head, 8) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const std::uint8_t* b) {
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  };
  const std::uint32_t w = be32(head + 16), h = be32(head + 20);
  // PNG allows no side above 2^31 - 1, which is also the most an int holds.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Both limits are needed: 12,000 x 9,000 passes on its sides but has 108 million pixels. The sides
// are tested first, and 64-bit arguments keep the product from overflowing.
bool PngPhotoSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kPngPhotoSideMax && height <= kPngPhotoSideMax &&
         width * height <= kPngPhotoPixelsMax;
}

bool DecodePngPhoto(std::FILE* file, ImageSink& sink, ImageInfo& info, ColourProfile& profile,
                    std::string& error, PngDecodeCounts* counts) {
  PngRead r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) {
    error = "out of memory";
    return false;
  }
  // Lives in this frame, outside the one that calls setjmp, so its buffers are freed normally
  // after a jump.
  RowWork work;
  work.emit = [&sink](int y, const std::uint8_t* row) { sink.Row(y, row); };
  PngDecodeCounts ignored;
  if (ReadRows(r, file, sink, info, profile, work, counts ? *counts : ignored)) return true;
  error = r.message.empty() ? "damaged PNG" : r.message;
  return false;
}

bool DecodePngPhoto(const std::string& path, Image& rgb, ColourProfile& profile,
                    std::string* error) {
  std::string why;
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) why = std::strerror(errno);
  // Decoded aside and moved to rgb only on success. profile is written directly and may already be
  // set when the decode fails.
  Image picture;
  const WantedSize whole;
  ImageCollector sink(whole, picture);
  ImageInfo info;
  if (file && DecodePngPhoto(file.get(), sink, info, profile, why)) {
    rgb = std::move(picture);
    return true;
  }
  if (error) *error = path + ": " + why;
  return false;
}

}  // namespace brimvale
