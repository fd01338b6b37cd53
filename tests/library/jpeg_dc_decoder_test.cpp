/*
 * Tests a decoder that builds a one-eighth picture from the DC terms of a JPEG, mostly by
 * comparing it with libjpeg's own reduced decode. DecodeBoth runs both over one file: ParseHeader
 * has to accept the bytes before DecodeEighth gets the same bytes. Baseline files without chroma
 * subsampling must match to the byte, while the others are held to a mean difference. Further
 * tests feed it files it must decline, damaged bytes and an odd sampling declaration, and compare
 * finished thumbnails.
 */
#include "client/imaging/jpeg_dc_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "client/imaging/bmp_image.h"
#include "client/imaging/jpeg_codec.h"
#include "client/library/thumbnail.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::RawJpegOptions;
using testing::TempDir;

// A picture with noise, so that blocks carry many AC coefficients of all sizes.
Image NoisyPicture(int w, int h, unsigned seed) {
  Image img = testing::PatternImage(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-40, 40);
  // The sum is taken as int and clamped before the cast: 250 + 40 = 290 would otherwise wrap to 34
  // and turn a bright pixel dark. The seed makes the noise repeatable.
  for (auto& v : img.pixels) v = static_cast<std::uint8_t>(std::clamp(int(v) + noise(rng), 0, 255));
  return img;
}

// If parsed is false, decoded is false as well and both pictures are empty. If only decoded is
// false, the reference has still been made, but quick is not to be used.
struct Decoded {
  bool parsed = false;
  bool decoded = false;
  Image quick, reference;
};

// Runs the quick decoder over the file's bytes, then libjpeg over the file itself. A refusal is
// returned in the flags rather than reported as a test failure, so callers assert both flags
// before they look at the pictures.
Decoded DecodeBoth(const std::filesystem::path& file) {
  Decoded d;
  auto bytes = testing::ReadFileBytes(file);
  JpegDcDecoder q;
  d.parsed = q.ParseHeader(bytes.data(), bytes.size());
  if (!d.parsed) return d;
  d.decoded = q.DecodeEighth(bytes.data(), bytes.size(), d.quick);
  // Asking for the size rounded up makes libjpeg settle on its 1/8 scale: a width of 643 gives 650
  // / 8 = 81, just what that scale yields. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  EXPECT_TRUE(
      DecodeJpegFile(file.string(), (q.Width() + 7) / 8, (q.Height() + 7) / 8, d.reference));
  return d;
}

// Mean absolute difference over all bytes, whatever the pixel format. The loop is bounded by a
// alone, so b must be at least as large, and an empty a would divide by zero.
double MeanDiff(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
  return sum / double(a.pixels.size());
}

// Compares brightness only, for pictures of three bytes a pixel in red, green, blue order. A pixel
// that is off by 10 in blue alone counts 1.14 here but 10 / 3 = 3.33 in MeanDiff, so shifts in
// colour weigh less than shifts in light.
double MeanLumaDiff(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i + 2 < a.pixels.size(); i += 3) {
    auto luma = [](const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    sum += std::abs(luma(&a.pixels[i]) - luma(&b.pixels[i]));
  }
  return sum / double(a.pixels.size() / 3);
}

// Without chroma subsampling libjpeg's 1/8 decode is the DC of every block too: the two agree
// exactly, whatever the restart layout or an odd size.
TEST(JpegDcDecoder, MatchesLibjpegExactlyWithoutSubsampling) {
  TempDir dir;
  struct Case {
    int w, h, restartRows;
  } cases[] = {{640, 480, 0}, {643, 411, 0}, {800, 600, 1}, {517, 333, 3}};
  for (const Case& c : cases) {
    auto file = dir / "p.jpg";
    RawJpegOptions o;
    // With 1x1 luma sampling all components have the same resolution, so no chroma has to be
    // enlarged and exact equality can be asked for.
    o.lumaH = o.lumaV = 1;
    o.restartRows = c.restartRows;
    testing::WriteRawJpeg(file, NoisyPicture(c.w, c.h, c.w), o);
    Decoded d = DecodeBoth(file);
    ASSERT_TRUE(d.parsed && d.decoded) << c.w << "x" << c.h;
    ASSERT_EQ(d.quick.width, (c.w + 7) / 8);
    ASSERT_EQ(d.quick.height, (c.h + 7) / 8);
    EXPECT_EQ(d.quick.pixels, d.reference.pixels)
        << c.w << "x" << c.h << " restart " << c.restartRows;
  }
  // Greyscale.
  std::vector<std::uint8_t> grey(301 * 203);
  // i / 301 is the row number, and the cast keeps the low eight bits. Neither 301 nor 203 is a
  // multiple of 8, so both edges end in partial blocks.
  for (std::size_t i = 0; i < grey.size(); ++i)
    grey[i] = static_cast<std::uint8_t>((i * 37) ^ (i / 301));
  testing::WriteRawJpeg(dir / "g.jpg", 301, 203, 1, JCS_GRAYSCALE, grey);
  Decoded g = DecodeBoth(dir / "g.jpg");
  ASSERT_TRUE(g.parsed && g.decoded);
  EXPECT_EQ(g.quick.pixels, g.reference.pixels);
}

// With subsampled chroma libjpeg sharpens the colour a little; the light is the same.
TEST(JpegDcDecoder, CloseToLibjpegWithSubsampledChroma) {
  TempDir dir;
  for (auto [h, v] : {std::pair{2, 2}, std::pair{2, 1}, std::pair{1, 2}}) {
    RawJpegOptions o;
    o.lumaH = h;
    o.lumaV = v;
    // Of the three layouts only 2x2 also sets a restart interval, of two MCU rows.
    o.restartRows = h == 2 && v == 2 ? 2 : 0;
    testing::WriteRawJpeg(dir / "s.jpg", NoisyPicture(1001, 667, 7), o);
    Decoded d = DecodeBoth(dir / "s.jpg");
    ASSERT_TRUE(d.parsed && d.decoded) << h << "x" << v;
    ASSERT_EQ(d.quick.width, d.reference.width);
    EXPECT_LT(MeanLumaDiff(d.quick, d.reference), 1.0) << h << "x" << v;
    EXPECT_LT(MeanDiff(d.quick, d.reference), 4.0) << h << "x" << v;
  }
}

// Progressive files give their DC in the first scans (the last bit may come later); files
// with a scan per component give it scan by scan.
TEST(JpegDcDecoder, ReadsDcScansOfProgressiveAndMultiScanFiles) {
  TempDir dir;
  struct Case {
    bool progressive, perComponent;
    int lumaH, lumaV, restartRows;
  } cases[] = {{true, false, 2, 2, 0},
               {true, false, 1, 1, 2},
               {false, true, 2, 2, 0},
               {false, true, 2, 1, 1},
               {false, true, 1, 1, 0}};
  for (const Case& c : cases) {
    RawJpegOptions o;
    o.progressive = c.progressive;
    o.scanPerComponent = c.perComponent;
    o.lumaH = c.lumaH;
    o.lumaV = c.lumaV;
    o.restartRows = c.restartRows;
    testing::WriteRawJpeg(dir / "p.jpg", NoisyPicture(1203, 805, 5), o);
    Decoded d = DecodeBoth(dir / "p.jpg");
    ASSERT_TRUE(d.parsed && d.decoded) << c.progressive << c.perComponent << c.lumaH << c.lumaV;
    ASSERT_EQ(d.quick.width, d.reference.width);
    ASSERT_EQ(d.quick.height, d.reference.height);
    EXPECT_LT(MeanLumaDiff(d.quick, d.reference), 1.0) << c.progressive << c.perComponent;
    // Only the last case gets here. The other 1x1 case is progressive, where the last DC bit may
    // arrive in a later scan, so it keeps to the looser bound above.
    if (c.lumaH == 1 && !c.progressive) {
      EXPECT_EQ(d.quick.pixels, d.reference.pixels);
    }
  }
  // Greyscale progressive.
  std::vector<std::uint8_t> grey(640 * 480);
  // Evaluated from the left, as (i % 640) / 3: a ramp from 0 to 213 across each row, the same in
  // every row.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i % 640 / 3);
  RawJpegOptions o;
  o.progressive = true;
  testing::WriteRawJpeg(dir / "g.jpg", 640, 480, 1, JCS_GRAYSCALE, grey, o);
  Decoded g = DecodeBoth(dir / "g.jpg");
  ASSERT_TRUE(g.parsed && g.decoded);
  EXPECT_LT(MeanLumaDiff(g.quick, g.reference), 1.0);
}

TEST(JpegDcDecoder, DeclinesWhatItDoesNotTake) {
  TempDir dir;
  std::vector<std::uint8_t> cmyk(64 * 64 * 4, 100);
  testing::WriteRawJpeg(dir / "cmyk.jpg", 64, 64, 4, JCS_CMYK, cmyk);
  auto bytes = testing::ReadFileBytes(dir / "cmyk.jpg");
  JpegDcDecoder q;
  EXPECT_FALSE(q.ParseHeader(bytes.data(), bytes.size()));

  testing::WriteTestJpeg(dir / "ok.jpg", 640, 480);
  bytes = testing::ReadFileBytes(dir / "ok.jpg");
  auto arithmetic = bytes;
  // Only the marker byte changes, from a baseline frame to an arithmetic-coded one. The rest stays
  // as it was, so the refusal must come from the frame type.
  for (std::size_t i = 0; i + 1 < arithmetic.size(); ++i)
    if (arithmetic[i] == 0xFF && arithmetic[i + 1] == 0xC0) {
      arithmetic[i + 1] = 0xC9;
      break;
    }
  EXPECT_FALSE(q.ParseHeader(arithmetic.data(), arithmetic.size()));
  // The bytes beyond the cut are still in memory. A parser that ignored the given length would
  // find a complete header and accept it, which fails the test.
  for (std::size_t cut : {std::size_t{1}, std::size_t{20}, std::size_t{200}})
    EXPECT_FALSE(q.ParseHeader(bytes.data(), cut)) << cut;

  // Cut inside the scan: the header reads, the decoding declines (libjpeg then fills in).
  ASSERT_TRUE(q.ParseHeader(bytes.data(), bytes.size()));
  auto cut = bytes;
  cut.resize(bytes.size() * 2 / 3);
  Image out;
  // The header is parsed again because DecodeEighth must be given the buffer that was parsed last,
  // here the shortened one.
  ASSERT_TRUE(q.ParseHeader(cut.data(), cut.size()));
  EXPECT_FALSE(q.DecodeEighth(cut.data(), cut.size(), out));
}

// Damaged scan data must never read or write out of bounds (run under the sanitizers).
TEST(JpegDcDecoder, SurvivesDamagedData) {
  TempDir dir;
  RawJpegOptions o;
  o.restartRows = 1;
  testing::WriteRawJpeg(dir / "d.jpg", NoisyPicture(400, 300, 3), o);
  const auto original = testing::ReadFileBytes(dir / "d.jpg");
  std::mt19937 rng(42);
  int declined = 0;
  for (int round = 0; round < 300; ++round) {
    auto bytes = original;
    // Between 1 and 8 random writes a round. A write may hit the same place twice or store the
    // value already there, so no single round is required to be declined.
    int flips = 1 + round % 8;
    for (int i = 0; i < flips; ++i) {
      std::size_t at = rng() % bytes.size();
      bytes[at] = static_cast<std::uint8_t>(rng());
    }
    JpegDcDecoder q;
    Image out;
    // The short circuit keeps the call order: DecodeEighth runs only when ParseHeader has accepted
    // the bytes.
    if (!q.ParseHeader(bytes.data(), bytes.size()) ||
        !q.DecodeEighth(bytes.data(), bytes.size(), out))
      ++declined;
    else
      EXPECT_EQ(out.pixels.size(), std::size_t(out.width) * out.height * 3);
  }
  // Guards the test itself: if nothing were declined, the damage would not be reaching the
  // decoder.
  EXPECT_GT(declined, 0);
}

// A grey frame whose one component declares 2x3 sampling: its blocks are still one per MCU,
// so the scan must not be walked over a wider grid than the planes hold.
TEST(JpegDcDecoder, LoneComponentIgnoresItsSamplingFactors) {
  std::vector<std::uint8_t> bytes = {
      0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x99, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
      0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x0a, 0x07, 0x07, 0x08, 0x07,
      0x06, 0x0a, 0x08, 0x08, 0x08, 0x0b, 0x0a, 0x0a, 0x0b, 0x0e, 0x18, 0x10, 0x0e, 0x0d, 0x0d,
      0x0e, 0x1d, 0x15, 0x16, 0x11, 0x18, 0x23, 0x1f, 0x25, 0x24, 0x22, 0x1f, 0x22, 0x21, 0x26,
      0x2b, 0x34, 0x2f, 0x26, 0x29, 0x34, 0x29, 0x21, 0x22, 0x30, 0x41, 0x31, 0x34, 0x39, 0x3b,
      0x3e, 0x3e, 0x3e, 0x25, 0x2e, 0x44, 0x49, 0x43, 0x3c, 0x48, 0x37, 0x3d, 0x3e, 0x3b, 0xff,
      0xc0, 0x00, 0x0b, 0x08, 0x00, 0x11, 0x00, 0x21, 0x01, 0x01, 0x23, 0x00, 0xff, 0xc4, 0x00,
      0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x06, 0x07, 0xff, 0xc4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x63,
      0xa1, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xb9, 0x69, 0xa6, 0x86,
      0x9a, 0x68, 0x69, 0xa6, 0xcb, 0x4d, 0x86, 0x69, 0xa6, 0x68, 0x98, 0x9a, 0x0c, 0xc5, 0xd3,
      0x43, 0x4d, 0x34, 0x34, 0xd3, 0x43, 0x4d, 0x34, 0x86, 0x00, 0x03, 0xff, 0xd9};
  JpegDcDecoder q;
  Image out;
  ASSERT_TRUE(q.ParseHeader(bytes.data(), bytes.size()));
  // Declining is allowed here. If a picture does come out, its size is rounded up: (33 + 7) / 8 =
  // 5 and (17 + 7) / 8 = 3.
  if (q.DecodeEighth(bytes.data(), bytes.size(), out)) {
    EXPECT_EQ(out.width, 5);  // 33 x 17 pixels at 1/8
    EXPECT_EQ(out.height, 3);
  }
}

// The whole thumbnail through the quick road against the same thumbnail through libjpeg.
TEST(JpegDcDecoder, ThumbnailsMatchTheLibjpegRoad) {
  TempDir dir;
  auto file = dir / "t.jpg";
  testing::WriteRawJpeg(file, NoisyPicture(2400, 1600, 11));
  PhotoItem quick;
  ASSERT_TRUE(ThumbnailMaker().Make(file.string(), quick, {}));
  // A BMP of the same decode goes through the general road.
  Image full;
  ASSERT_TRUE(DecodeJpegFile(file.string(), 0, 0, full));
  // The name ends in .jpg but the content is a BMP, so the thumbnail maker has to go by the bytes
  // and not by the extension.
  testing::WriteFileBytes(dir / "t.bmp.jpg", EncodeBmp(full));
  PhotoItem general;
  ASSERT_TRUE(ThumbnailMaker().Make((dir / "t.bmp.jpg").string(), general, {}));
  Image a, b;
  ASSERT_TRUE(DecodeBmp(quick.ThumbStream.data(), quick.ThumbStream.size(), a));
  ASSERT_TRUE(DecodeBmp(general.ThumbStream.data(), general.ThumbStream.size(), b));
  // Equal dimensions come first, since MeanDiff walks both buffers with one index.
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_LT(MeanDiff(a, b), 2.0);
}

}  // namespace
}  // namespace brimvale
