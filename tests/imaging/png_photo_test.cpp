// PNG photos are read row by row and reduced as they come: a small picture of a large photo
// holds one row of it, whatever its colour type or interlace; a header that claims more than a
// photo has is refused before a row is read.
#include "client/imaging/png_photo.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/imaging/image_formats.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lets File close itself on each return path. A unique_ptr does not call its deleter on null, so a
// failed fopen never reaches fclose.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// The depth is in bits per channel and must be 8 or 16: WriteQuadrantPng divides it by 8 to get
// bytes, so a smaller depth would give empty rows.
struct PngShape {
  const char* name;
  int colourType;
  int depth;
  bool interlaced;
};

// The quadrant picture in the given colour type and depth; with alpha, opaque.
bool WriteQuadrantPng(const std::string& path, int w, int h, const PngShape& shape) {
  const Image rgb = testing::QuadrantPicture(w, h);
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool gray = !(shape.colourType & PNG_COLOR_MASK_COLOR);
  const bool alpha = shape.colourType & PNG_COLOR_MASK_ALPHA;
  const int channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
  const int bytes = shape.depth / 8;
  // One row in the file's own layout: 1203 pixels of 16-bit RGBA take 1203 * 4 * 2 = 9624 bytes.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w * channels * bytes));
  // libpng reports an error by jumping back to this point, so it must be set before the writing
  // calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), shape.depth,
               shape.colourType, shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows are all kept because png_write_image takes the whole picture at once and, for Adam7,
  // goes over it several times. The vector is never resized after this, so the pointers collected
  // below stay valid.
  std::vector<Bytes> rows(static_cast<std::size_t>(h), row);
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; ++y) {
    Bytes& out = rows[static_cast<std::size_t>(y)];
    std::size_t at = 0;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = rgb.Row(y) + 3 * x;
      std::uint8_t values[4] = {p[0], p[1], p[2], 255};
      // The copy below takes the first values up to the channel count, so for grey the opaque
      // alpha has to move up to the second place.
      if (gray) values[0] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3), values[1] = 255;
      // A 16-bit sample gets the same byte twice, which is the value times 257: 255 becomes 65535.
      // Byte order then does not matter, and reducing to 8 bits gives back the same value.
      for (int c = 0; c < channels; ++c)
        for (int b = 0; b < bytes; ++b) out[at++] = values[c];
    }
    pointers.push_back(out.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Takes the picture as given, wanting `wanted`.
class Collector final : public ImageSink {
 public:
  explicit Collector(GridSize wanted) : wanted_(wanted) {}
  // The photo's size plays no part in the answer. Decode passes {0, 0} when it wants the photo
  // unreduced.
  GridSize Wanted(const ImageInfo&) override { return wanted_; }
  // Sizes the picture that Row writes into, so it has to come before the first row. The flag
  // records that decoding got this far.
  bool Begin(int width, int height) override {
    began = true;
    picture.Reset(width, height, PixelFormat::kRgb24);
    return true;
  }
  void Row(int y, const std::uint8_t* rgb) override {
    std::copy(rgb, rgb + picture.Stride(), picture.Row(y));
  }
  Image picture;
  bool began = false;

 private:
  GridSize wanted_;
};

// A false began beside a false ok means the file was turned down before the sink was asked to hold
// any picture.
struct Decoded {
  bool ok = false;
  Image picture;
  ImageInfo info;
  PngDecodeCounts counts;
  std::string error;
  bool began = false;
};
Decoded Decode(const std::string& path, GridSize wanted) {
  Decoded d;
  File f(std::fopen(path.c_str(), "rb"));
  Collector sink(wanted);
  ColourProfile profile;
  // If the file cannot be opened, ok is false and the error stays empty, because the decoder is
  // never called.
  d.ok = f && DecodePngPhoto(f.get(), sink, d.info, profile, d.error, &d.counts);
  d.picture = std::move(sink.picture);
  d.began = sink.began;
  return d;
}

// The colour at the middle of quadrant q of a picture.
testing::Rgb Middle(const Image& image, int q) {
  // For a picture 61 wide this gives 15 and 15 + 30 = 45, each well inside its half although the
  // width is odd.
  const int x = image.width / 4 + (q % 2) * image.width / 2;
  const int y = image.height / 4 + (q / 2) * image.height / 2;
  const std::uint8_t* p = image.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

void ExpectQuadrants(const Image& image, bool gray) {
  for (int q = 0; q < 4; ++q) {
    const testing::Rgb& want = testing::kQuadrants[q];
    const testing::Rgb got = Middle(image, q);
    // Grey files were written with the mean of the three colours, and they come back as RGB, so
    // each channel is compared with that mean.
    const int mean = (want[0] + want[1] + want[2]) / 3;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], gray ? mean : want[c], 2) << q << " " << c;
  }
}

TEST(PngPhoto, RowsAreReducedAsTheyAreRead) {
  testing::TempDir dir;
  const PngShape shapes[] = {
      {"rgb, 8 bits", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgba, 16 bits, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
      {"grey, interlaced", PNG_COLOR_TYPE_GRAY, 8, true},
  };
  for (const PngShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::string path = (dir / "p.png").string();
    ASSERT_TRUE(WriteQuadrantPng(path, 1203, 801, shape));
    const bool gray = shape.colourType == PNG_COLOR_TYPE_GRAY;

    // A twentieth of each side covers what is wanted: one row of the photo is held at a time.
    const Decoded small = Decode(path, {60, 40});
    ASSERT_TRUE(small.ok) << small.error;
    EXPECT_EQ(small.info.width, 1203);
    EXPECT_EQ(small.info.height, 801);
    // Neither side divides evenly by 20, and the part left over still gets a pixel: 1203 / 20 =
    // 60.15 gives 61, and 801 / 20 = 40.05 gives 41.
    EXPECT_EQ(small.picture.width, 61);
    EXPECT_EQ(small.picture.height, 41);
    EXPECT_EQ(small.counts.rowsHeld, 1);
    ExpectQuadrants(small.picture, gray);

    const Decoded whole = Decode(path, {0, 0});
    ASSERT_TRUE(whole.ok) << whole.error;
    EXPECT_EQ(whole.picture.width, 1203);
    EXPECT_EQ(whole.picture.height, 801);
    // At full size an interlaced photo needs all 801 rows in memory, since its passes fill each
    // row piece by piece. The reduced decode above holds one row even for the interlaced shapes.
    EXPECT_EQ(whole.counts.rowsHeld, shape.interlaced ? 801 : 1);
    ExpectQuadrants(whole.picture, gray);
  }
}

// The length is big-endian and counts only the data, so 13 bytes give 0 0 0 13. The checksum
// covers the type and the data but not the length, hence its two steps.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes b;
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(data.size() >> s));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(crc >> s));
  return b;
}

// A PNG whose header claims w x h RGB pixels, followed by a few rows of zeros.
Bytes Claiming(std::uint32_t w, std::uint32_t h) {
  Bytes header;
  for (const std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<std::uint8_t>(v >> s));
  // Bit depth and colour type, then zero for compression, filter and no interlacing. With the two
  // sides this makes the 13 bytes of an IHDR.
  header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
  // One filter byte and three bytes a pixel: a single row, 30001 bytes for a width of 10000,
  // however many rows the header claims.
  const Bytes zeros(std::size_t{w} * 3 + 1, 0);
  Bytes packed(compressBound(static_cast<uLong>(zeros.size())));
  uLongf size = static_cast<uLongf>(packed.size());
  // On entry size is the room available, on return the bytes used, so packed is trimmed to it
  // afterwards.
  compress(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()));
  packed.resize(size);
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& c : {Chunk("IHDR", header), Chunk("IDAT", packed), Chunk("IEND", {})})
    b.insert(b.end(), c.begin(), c.end());
  return b;
}

TEST(PngPhoto, ClaimsPastAPhotosSizeAreRefusedBeforeAnyRow) {
  testing::TempDir dir;
  const std::string path = (dir / "claim.png").string();
  // Two limits are probed. 10,000 x 10,001 is 100,010,000 pixels, just over the 100,000,000
  // allowed. 65,536 x 1 has few pixels but a side one longer than the 65,535 accepted in the row
  // before it.
  struct Case {
    std::uint32_t w, h;
    bool allowed;
  } cases[] = {
      {10'000, 10'000, true},  // the most pixels a photo may have
      {10'000, 10'001, false}, {16'384, 16'384, false}, {65'535, 1'000, true}, {65'536, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    testing::WriteFileBytes(path, Claiming(c.w, c.h));
    Bytes head;
    ImageSource source(path, head);
    // 64 bytes are enough for the header: the signature takes 8 and the IHDR chunk 25.
    ASSERT_EQ(source.ReadHead(64), DecodeStatus::kOk);
    DecoderSet decoders;
    ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize());
    ASSERT_NE(decoder, nullptr);
    ImageInfo info;
    EXPECT_EQ(decoder->Probe(source, info),
              c.allowed ? DecodeStatus::kOk : DecodeStatus::kNotDecodable);
    if (c.allowed) continue;  // its rows are not there: a damaged file, refused as such
    // The decoder has to refuse by itself, without Probe having been asked. Wanting only 160 x 120
    // shows that the claimed size decides, not the size of the result.
    const Decoded d = Decode(path, {160, 120});
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.began);
    EXPECT_FALSE(d.error.empty());
  }
}

}  // namespace
}  // namespace brimvale
