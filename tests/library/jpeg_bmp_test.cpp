/*
 * Checks the JPEG codec, the BMP reader and writer, and the resampler on pictures the tests make
 * themselves. Results are compared byte for byte where nothing may be lost, and within a tolerance
 * where JPEG coding or averaging rounds. Damaged input is made by patching or cutting good bytes
 * at known header offsets. Several tests hand one Image or one decoder to call after call, so a
 * later call must replace what an earlier one left there, a failed one included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/imaging/bmp_image.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/resample.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::TempDir;
using testing::WriteTestJpeg;

// Peak signal-to-noise ratio in decibels over all bytes. The loop runs to the size of a and reads
// b at the same places, so both must have the same dimensions and format. Identical pictures would
// divide by zero and get 99 instead. A mean squared error of 6.5025 gives 65025 / 6.5025 = 10000,
// which is 40 dB.
double Psnr(const Image& a, const Image& b) {
  double se = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    double d = double(a.pixels[i]) - double(b.pixels[i]);
    se += d * d;
  }
  double mse = se / double(a.pixels.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(JpegCodec, ScaledDecodePicksTheSmallestScaleThatCovers) {
  TempDir dir;
  auto file = dir / "p.jpg";
  WriteTestJpeg(file, 3008, 2000);
  // minW and minH are lower bounds and 0 leaves a side free. For 2010 x 1340, 5/8 gives only 1880
  // columns, so 6/8 with 2256 x 1500 is the first scale that covers both sides.
  struct Case {
    int minW, minH, outW, outH;
  } cases[] = {
      {100, 66, 376, 250},       // 1/8
      {377, 0, 752, 500},        // 2/8
      {0, 1001, 1880, 1250},     // 4/8 gives 1000 rows, one short: 5/8
      {2010, 1340, 2256, 1500},  // 6/8
      {0, 0, 3008, 2000},        // full size
      {5000, 5000, 3008, 2000},  // never enlarged
  };
  for (const Case& c : cases) {
    Image out;
    std::string error;
    ASSERT_TRUE(DecodeJpegFile(file.string(), c.minW, c.minH, out, &error)) << error;
    EXPECT_EQ(out.width, c.outW) << c.minW << "x" << c.minH;
    EXPECT_EQ(out.height, c.outH) << c.minW << "x" << c.minH;
  }
}

TEST(JpegCodec, EncodesBaselineJfifWithoutMetadataAndDecodesBack) {
  TempDir dir;
  auto file = dir / "q.jpg";
  Image src;  // smooth, so that 4:2:0 chroma loses nothing worth measuring
  // The odd size leaves partly filled blocks at the right and bottom edges. None of the three
  // ramps wraps in a byte: red ends at 255, green at 244, blue at 221.
  src.Reset(321, 123, PixelFormat::kRgb24);
  for (int y = 0; y < 123; ++y)
    for (int x = 0; x < 321; ++x) {
      std::uint8_t* p = src.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 255 / 320);
      p[1] = static_cast<std::uint8_t>(y * 2);
      p[2] = static_cast<std::uint8_t>((x + y) / 2);
    }
  ASSERT_TRUE(SaveJpegFile(file.string(), src, 100));
  auto markers = testing::JpegMarkers(testing::ReadFileBytes(file));
  ASSERT_FALSE(markers.empty());
  EXPECT_EQ(markers.front(), 0xD8);
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xE1), 0);  // no EXIF or XMP
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC0), 1);  // baseline frame
  // 0xC2 would be the header of a progressive frame.
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC2), 0);
  Image back;
  ASSERT_TRUE(DecodeJpegFile(file.string(), 0, 0, back));
  // The dimensions are asserted first because Psnr indexes both pictures by the size of the first.
  ASSERT_EQ(back.width, 321);
  ASSERT_EQ(back.height, 123);
  EXPECT_GT(Psnr(src, back), 40);
}

TEST(JpegCodec, BrokenInputFailsCleanlyAndTheDecoderStaysUsable) {
  TempDir dir;
  auto good = dir / "good.jpg";
  WriteTestJpeg(good, 200, 100);
  auto bytes = testing::ReadFileBytes(good);

  // One decoder serves every step below, so state left over from a failure would spoil the good
  // file read at the end.
  JpegDecoder dec;
  EXPECT_EQ(dec.Open((dir / "absent.jpg").string()), JpegOpenStatus::kNoFile);
  // Fifty bytes cannot hold even one quantisation table of 64 entries, let alone the frame header.
  EXPECT_EQ(dec.OpenMemory(bytes.data(), 50), JpegOpenStatus::kNotDecodable);
  EXPECT_FALSE(dec.Error().empty());
  std::vector<unsigned char> noise(5000);
  // A fixed pattern, the same in each run. Its first byte is 7, not the 0xFF that a JPEG starts
  // with.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 131 + 7);
  EXPECT_EQ(dec.OpenMemory(noise.data(), noise.size()), JpegOpenStatus::kNotDecodable);
  // A frame that claims more than the decoder agrees to produce.
  std::vector<unsigned char> huge = bytes;
  // After the two marker bytes come two of segment length and one of precision, so the height
  // starts at offset 5 and the width at 7. The bound i + 8 keeps the last write inside the vector.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xFF, huge[i + 6] = 0xDC;  // height 65500
      huge[i + 7] = 0xFF, huge[i + 8] = 0xDC;  // width 65500
      break;
    }
  // The patched header is still well formed, so opening succeeds and the size is refused in Start.
  // At three bytes a pixel the picture would take 65500 * 65500 * 3, about 12.9 billion bytes.
  ASSERT_EQ(dec.OpenMemory(huge.data(), huge.size()), JpegOpenStatus::kOk);
  EXPECT_FALSE(dec.Start(0, 0));
  EXPECT_NE(dec.Error().find("too large"), std::string::npos);

  // After every failure the same decoder still reads a good file.
  ASSERT_EQ(dec.Open(good.string()), JpegOpenStatus::kOk);
  ASSERT_TRUE(dec.Start(0, 0));
  std::vector<std::uint8_t> row(200 * 3);
  std::uint8_t* p = row.data();
  int rows = 0;
  // The one row buffer is overwritten on each pass, and a return of 0 ends the loop. Stopping
  // early would also return 0, which is why the rows are counted.
  while (int n = dec.ReadRows(&p, 1)) {
    ASSERT_EQ(n, 1);
    ++rows;
  }
  EXPECT_EQ(rows, 100);
  EXPECT_EQ(dec.Warnings(), 0);
  dec.Close();
}

TEST(JpegCodec, GreyscaleAndCmykComeOutAsRgb) {
  TempDir dir;
  std::vector<std::uint8_t> grey(64 * 32, 90);
  testing::WriteRawJpeg(dir / "grey.jpg", 64, 32, 1, JCS_GRAYSCALE, grey);
  Image out;
  ASSERT_TRUE(DecodeJpegFile((dir / "grey.jpg").string(), 0, 0, out));
  ASSERT_EQ(out.format, PixelFormat::kRgb24);
  // Bytes 30 and 31 are red and green of column 10. The tolerance allows for rounding in the JPEG
  // coding.
  EXPECT_NEAR(out.Row(10)[30], 90, 2);
  EXPECT_NEAR(out.Row(10)[31], 90, 2);

  // Inverted (Adobe) CMYK of pure red: C = 255 (no cyan), M = Y = 0 (full), K = 255 (no black).
  std::vector<std::uint8_t> cmyk;
  for (int i = 0; i < 64 * 32; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  testing::WriteRawJpeg(dir / "cmyk.jpg", 64, 32, 4, JCS_CMYK, cmyk);
  ASSERT_TRUE(DecodeJpegFile((dir / "cmyk.jpg").string(), 0, 0, out));
  ASSERT_EQ(out.width, 64);
  EXPECT_NEAR(out.Row(5)[0], 255, 3);
  EXPECT_NEAR(out.Row(5)[1], 0, 3);
  EXPECT_NEAR(out.Row(5)[2], 0, 3);
}

TEST(BmpImage, RoundTripsBothDepthsAndReadsTopDown) {
  Image rgba;
  rgba.Reset(5, 3, PixelFormat::kBgra32);
  for (std::size_t i = 0; i < rgba.pixels.size(); ++i)
    rgba.pixels[i] = static_cast<std::uint8_t>(i * 7);
  auto bmp = EncodeBmp(rgba);
  // Four-byte pixels need no row padding: 14 + 124 + 60 = 198 bytes. The fill runs through the
  // alpha bytes too, so the comparison below also shows that alpha survives.
  EXPECT_EQ(bmp.size(), 14u + 124 + 5 * 3 * 4);
  Image back;
  ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, rgba.pixels);

  Image rgb = testing::PatternImage(7, 4);  // rows of 21 bytes are padded to 24
  bmp = EncodeBmp(rgb);
  EXPECT_EQ(bmp.size(), 14u + 40 + 24 * 4);
  ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), back));
  ASSERT_EQ(back.format, PixelFormat::kBgra32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      // The source has red first and the result blue first, so bytes 0 and 2 change places.
      // Three-byte pixels carry no alpha, and the reader must fill in 255.
      EXPECT_EQ(back.Row(y)[4 * x + 2], rgb.Row(y)[3 * x + 0]);
      EXPECT_EQ(back.Row(y)[4 * x + 0], rgb.Row(y)[3 * x + 2]);
      EXPECT_EQ(back.Row(y)[4 * x + 3], 255);
    }

  // Negative height: rows stored top-down.
  bmp = EncodeBmp(rgba);
  std::int32_t negative = -3;
  // The height follows the 14-byte file header, the 4-byte header size and the 4-byte width: 14 +
  // 8 = 22.
  std::memcpy(bmp.data() + 22, &negative, 4);
  ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), back));
  // The encoder put the bottom row first. With the sign turned, that first stored row, row 2 of
  // the source, must come out as row 0; 20 bytes are its 5 pixels.
  EXPECT_EQ(0, std::memcmp(back.Row(0), rgba.Row(2), 20));
}

TEST(BmpImage, RefusesWhatItCannotHoldWhole) {
  Image img;
  img.Reset(4, 4, PixelFormat::kBgra32);
  auto bmp = EncodeBmp(img);
  Image out;
  std::string error;
  EXPECT_FALSE(DecodeBmp(bmp.data(), bmp.size() - 1, out, &error));  // pixels cut short
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(DecodeBmp(bmp.data(), 20, out));  // header cut short
  auto wrongDepth = bmp;
  // The bit count sits 14 bytes into the info header. It is little-endian and 32 fits its low
  // byte, so changing that byte alone makes it 8.
  wrongDepth[14 + 14] = 8;
  EXPECT_FALSE(DecodeBmp(wrongDepth.data(), wrongDepth.size(), out));
  auto zeroWidth = bmp;
  std::memset(zeroWidth.data() + 18, 0, 4);
  EXPECT_FALSE(DecodeBmp(zeroWidth.data(), zeroWidth.size(), out));
  auto vast = bmp;
  // At four bytes a pixel this width makes a row of 8589934588 bytes, which 32-bit arithmetic
  // would wrap to -4.
  std::int32_t big = 0x7FFFFFFF;
  std::memcpy(vast.data() + 18, &big, 4);
  EXPECT_FALSE(DecodeBmp(vast.data(), vast.size(), out));
  EXPECT_FALSE(DecodeBmp(nullptr, 0, out));
}

TEST(Resample, AreaAverageIsTheMeanOfTheCoveredPixels) {
  // 6 -> 4 columns: each output covers 1.5 inputs.
  Image src;
  src.Reset(6, 1, PixelFormat::kRgb24);
  const int values[6] = {0, 60, 120, 180, 240, 30};
  for (int x = 0; x < 6; ++x)
    src.Row(0)[3 * x] = src.Row(0)[3 * x + 1] = src.Row(0)[3 * x + 2] = values[x];
  Image out;
  ResampleImage(src, out, 4, 1, ResampleKernel::kAreaAverage);
  // (0 + 60/2) / 1.5, (60/2 + 120) / 1.5, (180 + 240/2) / 1.5, (240/2 + 30) / 1.5
  const int expect[4] = {20, 100, 200, 100};
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(out.Row(0)[3 * x], expect[x], 1) << x;
}

// At equal size each output pixel centre falls on an input pixel centre, so bilinear weights leave
// nothing to blend and the bytes must match exactly.
TEST(Resample, SameSizeBilinearIsIdentity) {
  Image src = testing::PatternImage(37, 21);
  Image out;
  ResampleImage(src, out, 37, 21, ResampleKernel::kBilinear);
  EXPECT_EQ(out.pixels, src.pixels);
}

}  // namespace
}  // namespace brimvale
