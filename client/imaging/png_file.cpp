#include "client/imaging/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <vector>

namespace brimvale {
namespace {

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void ReadFromBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<Bytes*>(png_get_io_ptr(png));
  if (n > in->size - in->at) png_error(png, "truncated");
  std::copy(in->data + in->at, in->data + in->at + n, out);
  in->at += n;
}

// libpng jumps back here on an error; nothing with a destructor may live between the setjmp and
// the calls that can fail, so the decoding is kept in a function of plain locals.
bool ReadInto(Bytes& in, png_structp png, png_infop info, Image& rgb, PngText& text, int maxSide) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &in, ReadFromBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_read_png(png, info,
               PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_PACKING |
                   PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_GRAY_TO_RGB,
               nullptr);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8)
    return false;
  png_bytepp rows = png_get_rows(png, info);
  rgb.Reset(static_cast<int>(w), static_cast<int>(h), PixelFormat::kRgb24);
  for (png_uint_32 y = 0; y < h; ++y)
    std::copy(rows[y], rows[y] + rgb.Stride(), rgb.Row(static_cast<int>(y)));
  png_textp chunks = nullptr;
  int count = 0;
  png_get_text(png, info, &chunks, &count);
  for (int i = 0; i < count; ++i)
    text[chunks[i].key] = std::string(
        chunks[i].text, chunks[i].itxt_length ? chunks[i].itxt_length : chunks[i].text_length);
  return true;
}

bool WriteFrom(std::FILE* out, png_structp png, png_infop info, const Image& rgb,
               std::vector<png_text>& chunks, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width), static_cast<png_uint_32>(rgb.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Small pictures written once and read often: quick compression is the better trade.
  png_set_compression_level(png, 3);
  if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

bool ReadPngFile(const std::string& path, Image& rgb, PngText& text, int maxSide) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Entries are small; a file far bigger than its largest picture could be is not one.
  if (::fstat(fd, &st) != 0 || st.st_size > (std::int64_t{32} << 20)) {
    ::close(fd);
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == bytes.size() && ReadPng(bytes.data(), bytes.size(), rgb, text, maxSide);
}

bool ReadPng(const std::uint8_t* data, std::size_t size, Image& rgb, PngText& text, int maxSide) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  text.clear();
  Bytes in{data, size, 0};
  const bool ok = ReadInto(in, png, info, rgb, text, maxSide);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

bool WritePng(std::FILE* out, const Image& rgb, const PngText& text) {
  if (rgb.Empty() || rgb.format != PixelFormat::kRgb24) return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_text> chunks;
  for (const auto& [key, value] : text) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(value.c_str());
    t.text_length = value.size();
    chunks.push_back(t);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(rgb.height));
  for (int y = 0; y < rgb.height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb.Row(y));
  const bool ok = WriteFrom(out, png, info, rgb, chunks, rows);
  png_destroy_write_struct(&png, &info);
  return ok && std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace brimvale
