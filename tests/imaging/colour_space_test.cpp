/*
 * Checks the conversion of pictures to sRGB and the joining of an ICC profile that is split over
 * JPEG segments. A colour space can come from ICC bytes, nclx codes or PNG chunk values, and an
 * empty one counts as sRGB. The conversion tests put a reference picture into a wide gamut,
 * convert it back in place and measure how far it lands from the reference. The JPEG tests wrap
 * segments in a minimal stream and read the profile back.
 */
#include "client/imaging/colour_space.h"

#include <gtest/gtest.h>

#include "client/imaging/jpeg_icc.h"
#include "fixtures/photo_fixtures.h"

namespace brimvale {
namespace {

using testing::Gamut;

TEST(ColourSpace, WideGamutColoursComeBackToTheirSrgbValues) {
  const Image reference = testing::QuadrantPicture(8, 8);
  for (Gamut g : {Gamut::kDisplayP3, Gamut::kAdobeRgb, Gamut::kProPhoto}) {
    SCOPED_TRACE(static_cast<int>(g));
    Image stored = testing::InGamut(reference, g);
    // Read as if sRGB, the stored numbers are visibly other colours.
    EXPECT_GT(testing::MeanDifference(stored, reference), 5.0);
    ColourSpace space;
    space.icc = testing::GamutIcc(g);
    EXPECT_FALSE(IsSrgb(space));
    ASSERT_TRUE(ConvertToSrgb(stored, space));
    EXPECT_LT(testing::MeanDifference(stored, reference), 1.5);
    // The same space described by numbers (nclx, cHRM) converts alike.
    Image described = testing::InGamut(reference, g);
    ASSERT_TRUE(ConvertToSrgb(described, testing::GamutSpace(g)));
    EXPECT_LT(testing::MeanDifference(described, reference), 1.5);
  }
}

TEST(ColourSpace, SrgbByAnyNameIsLeftAlone) {
  ColourSpace srgbIcc;
  srgbIcc.icc = SrgbIccProfile();
  ASSERT_FALSE(srgbIcc.icc.empty());
  EXPECT_TRUE(IsSrgb(srgbIcc));
  EXPECT_TRUE(IsSrgb(ColourSpace{}));
  EXPECT_TRUE(IsSrgb(ColourProfile{}));
  ColourSpace garbage;
  garbage.icc = {1, 2, 3, 4};  // unreadable: shown as sRGB rather than not at all
  EXPECT_TRUE(IsSrgb(garbage));
  Image img = testing::QuadrantPicture(4, 4);
  // False here means there was nothing to convert, not that the picture failed.
  EXPECT_FALSE(ConvertToSrgb(img, srgbIcc));

  // The primaries code comes first and the transfer code second. Either can take the space away
  // from sRGB: 12 does it by its primaries, 8 by its curve.
  EXPECT_TRUE(SpaceFromNclx(1, 13).Empty());    // BT.709 primaries, sRGB curve
  EXPECT_TRUE(SpaceFromNclx(2, 2).Empty());     // unspecified
  EXPECT_TRUE(SpaceFromNclx(1, 6).Empty());     // a video curve on sRGB primaries
  EXPECT_FALSE(SpaceFromNclx(12, 13).Empty());  // Display P3
  EXPECT_FALSE(SpaceFromNclx(9, 14).Empty());   // BT.2020
  EXPECT_FALSE(SpaceFromNclx(1, 8).Empty());    // linear light
  // PNG stores gamma times 100000, so 45455 is about 1/2.2 and counts as sRGB, while 100000 is
  // 1.0.
  EXPECT_TRUE(SpaceFromPngChunks(false, {}, {}, {}, {}, 45455).Empty());
  EXPECT_TRUE(SpaceFromPngChunks(false, {}, {}, {}, {}, 0).Empty());
  EXPECT_FALSE(SpaceFromPngChunks(false, {}, {}, {}, {}, 100000).Empty());  // linear
  // The gamma is the one accepted above, so the primaries alone make this space differ.
  EXPECT_FALSE(
      SpaceFromPngChunks(true, {0.3127, 0.329}, {0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}, 45455)
          .Empty());
}

TEST(ColourSpace, BgraKeepsItsAlpha) {
  Image img;
  img.Reset(2, 1, PixelFormat::kBgra32);
  // Two pixels in blue, green, red, alpha order: bytes 3 and 7 are the alphas, and byte 2 is the
  // first pixel's red.
  img.pixels = {40, 40, 200, 7, 60, 160, 40, 255};
  ASSERT_TRUE(ConvertToSrgb(img, testing::GamutSpace(Gamut::kDisplayP3)));
  EXPECT_EQ(img.pixels[3], 7);
  EXPECT_EQ(img.pixels[7], 255);
  EXPECT_GT(img.pixels[2], 200);  // P3 red is redder than sRGB's
}

std::vector<std::uint8_t> JpegWithSegments(const std::vector<std::vector<std::uint8_t>>& segs) {
  std::vector<std::uint8_t> out{0xFF, 0xD8};
  for (const auto& s : segs) {
    // A JPEG segment length counts its own two bytes but not the marker, high byte first: a body
    // of 10 bytes is written as 0, 12.
    const std::size_t len = s.size() + 2;
    out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(len >> 8),
                           static_cast<std::uint8_t>(len & 0xFF)});
    out.insert(out.end(), s.begin(), s.end());
  }
  out.insert(out.end(), {0xFF, 0xDA, 0, 2, 0xFF, 0xD9});
  return out;
}

TEST(JpegIcc, ChunksJoinInTheirNumberedOrder) {
  std::vector<std::uint8_t> icc(150000);
  for (std::size_t i = 0; i < icc.size(); ++i) icc[i] = static_cast<std::uint8_t>(i * 7);
  auto segments = JpegIccSegments(icc);
  // The length field ends at 65535, so two segments carry at most 131066 bytes and 150000 need a
  // third.
  ASSERT_EQ(segments.size(), 3u);
  std::vector<std::uint8_t> back;
  // Pointer and size come from two equal temporaries, and both live until the call has returned.
  ASSERT_TRUE(ReadJpegIccProfile(JpegWithSegments(segments).data(),
                                 JpegWithSegments(segments).size(), back));
  EXPECT_EQ(back, icc);
  std::swap(segments[0], segments[2]);  // stored out of order: the numbers decide
  const auto shuffled = JpegWithSegments(segments);
  ASSERT_TRUE(ReadJpegIccProfile(shuffled.data(), shuffled.size(), back));
  EXPECT_EQ(back, icc);
  // After the swap the last entry is the segment that was first, so this drops the original first
  // chunk.
  segments.pop_back();  // a chunk missing: no profile rather than half of one
  const auto cut = JpegWithSegments(segments);
  EXPECT_FALSE(ReadJpegIccProfile(cut.data(), cut.size(), back));
  // The earlier reads left a full profile in back, so a failed read has to empty it.
  EXPECT_TRUE(back.empty());
  const auto truncated = JpegWithSegments(JpegIccSegments(icc));
  // The buffer is whole, but the size given ends long before the profile does.
  EXPECT_FALSE(ReadJpegIccProfile(truncated.data(), 1000, back));
}

}  // namespace
}  // namespace brimvale
