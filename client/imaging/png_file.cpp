#include "client/imaging/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace brimvale {
namespace {

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// What one entry may cost, whatever it holds: any chunk libpng takes into memory, the chunks it
// keeps, and each text value we inflate.
constexpr png_alloc_size_t kChunkBytesMax = 256 * 1024;
constexpr png_uint_32 kChunksKeptMax = 16;
constexpr std::size_t kTextValueMax = 32 * 1024;  // a URI of a path of PATH_MAX bytes, escaped

// The keys the thumbnail standard defines: the only text an entry is read for.
bool IsStandardKey(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"Thumb::URI",
                                               "Thumb::MTime",
                                               "Thumb::Size",
                                               "Thumb::Mimetype",
                                               "Thumb::Image::Width",
                                               "Thumb::Image::Height",
                                               "Thumb::Document::Pages",
                                               "Thumb::Movie::Length",
                                               "Description",
                                               "Software"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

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

// A zlib stream of at most kTextValueMax bytes; false for a damaged or longer one.
bool InflateText(const std::uint8_t* data, std::size_t size, std::string& out) {
  out.resize(kTextValueMax + 1);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&zs, Z_FINISH);
  const std::size_t produced = zs.total_out;
  inflateEnd(&zs);
  if (status != Z_STREAM_END || produced > kTextValueMax) return false;
  out.resize(produced);
  return true;
}

// One tEXt, zTXt or iTXt chunk: its value when its key is a standard one not met before.
void TakeText(const png_unknown_chunk& chunk, PngText& text) {
  const std::uint8_t* data = chunk.data;
  const std::size_t size = chunk.size;
  const auto* nul =
      static_cast<const std::uint8_t*>(std::memchr(data, 0, std::min<std::size_t>(size, 80)));
  if (!nul || nul == data) return;
  const std::string key(reinterpret_cast<const char*>(data), static_cast<std::size_t>(nul - data));
  if (!IsStandardKey(key) || text.count(key)) return;
  const std::uint8_t* rest = nul + 1;
  std::size_t left = size - static_cast<std::size_t>(rest - data);
  const std::string_view name(reinterpret_cast<const char*>(chunk.name), 4);
  std::string value;
  bool compressed = false;
  if (name == "zTXt") {
    if (left < 1 || rest[0] != 0) return;  // method 0 (deflate) is the only one
    compressed = true;
    ++rest;
    --left;
  } else if (name == "iTXt") {
    // flag, method, language tag, translated key, then the text
    if (left < 2 || rest[0] > 1 || (rest[0] == 1 && rest[1] != 0)) return;
    compressed = rest[0] == 1;
    rest += 2;
    left -= 2;
    for (int skip = 0; skip < 2; ++skip) {
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(rest, 0, left));
      if (!end) return;
      left -= static_cast<std::size_t>(end + 1 - rest);
      rest = end + 1;
    }
  }
  if (compressed) {
    if (!InflateText(rest, left, value)) return;
  } else {
    if (left > kTextValueMax) return;
    value.assign(reinterpret_cast<const char*>(rest), left);
  }
  text.emplace(key, std::move(value));
}

// libpng hands every chunk it does not decode itself here (the text chunks among them, which it
// is told to leave alone): the text ones are read, all others dropped unread.
int OnChunk(png_structp png, png_unknown_chunkp chunk) {
  const std::string_view name(reinterpret_cast<const char*>(chunk->name), 4);
  if (name == "tEXt" || name == "zTXt" || name == "iTXt") {
    try {
      TakeText(*chunk, *static_cast<PngText*>(png_get_user_chunk_ptr(png)));
    } catch (...) {
      return -1;  // out of memory: libpng fails the read
    }
  }
  // A critical chunk it does not know stays an error; anything else is done with.
  return (chunk->name[0] & 0x20) ? 1 : 0;
}

// libpng jumps back here on an error; nothing with a destructor may live between the setjmp and
// the calls that can fail, so the decoding is kept in a function of plain locals.
bool ReadInto(Bytes& in, png_structp png, png_infop info, Image& rgb, PngText& text, int maxSide) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &in, ReadFromBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_set_chunk_cache_max(png, kChunksKeptMax);
  png_set_chunk_malloc_max(png, kChunkBytesMax);
  png_set_benign_errors(png, 1);
  // Every ancillary chunk but transparency is skipped (colour, gamma and time change nothing
  // here); the text chunks come to OnChunk, which reads only the standard's keys.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kTextChunks, 3);
  png_set_read_user_chunk_fn(png, &text, OnChunk);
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
  return true;
}

bool WriteFrom(std::FILE* out, png_structp png, png_infop info, const Image& rgb,
               std::vector<png_text>& chunks, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width), static_cast<png_uint_32>(rgb.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Small pictures written once per photo while the user waits: one filter for every row
  // instead of trying all five, and Huffman codes alone: a photo's filtered rows have neither
  // matches nor runs worth searching for (within 0.1 % of the size that searching for runs
  // gives; a cold folder spent a quarter of its time here).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_strategy(png, Z_HUFFMAN_ONLY);
  if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

bool ReadPngFile(const std::string& path, Image& rgb, PngText& text, int maxSide) {
  // Another program's folder: a pipe or a device planted at the name would block or never end,
  // and a link may lead anywhere. Only a regular file named there is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  // A file far bigger than its largest picture could be, uncompressed, is not an entry.
  const std::int64_t side = std::max(maxSide, 1);
  const std::int64_t budget = std::min<std::int64_t>(side * side * 8 + (1 << 20), 32 << 20);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > budget) {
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

bool ProbePngSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  static constexpr std::uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (size < 24 || png_sig_cmp(data, 0, 8) != 0 || !std::equal(kIhdr, kIhdr + 8, data + 8))
    return false;
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
           std::uint32_t{data[at + 2]} << 8 | data[at + 3];
  };
  const std::uint32_t w = u32(16), h = u32(20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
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
