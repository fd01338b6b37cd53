/*
 * Decodes generated HEIF, AVIF and PNG pictures of four coloured quadrants and checks size, turn
 * and colour by sampling the middle of each quadrant. The decoders return pixels in the file's own
 * colour space together with a profile. For a wide-gamut picture ConvertToSrgb therefore has to
 * run before the samples are compared with kQuadrants. The HEIF and AVIF checks allow 8 levels of
 * difference, the PNG check only 2.
 */
#include <gtest/gtest.h>

#include "client/imaging/heif_photo.h"
#include "client/imaging/png_photo.h"
#include "client/imaging/resample.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::Gamut;
using testing::HeifFixture;
using testing::kQuadrants;
using testing::Rgb;

// The colour in the middle of quadrant q (0 top-left .. 3 bottom-right) of a picture.
Rgb QuadrantColour(const Image& img, int q) {
  // Multiplying before dividing puts the samples at one and three quarters of each side: x is 24
  // or 72 in a picture 96 wide. That is as far as possible from the quadrant edges, where lossy
  // coding blends colours.
  const int x = (q % 2 == 0 ? 1 : 3) * img.width / 4, y = (q < 2 ? 1 : 3) * img.height / 4;
  const std::uint8_t* p = img.Row(y) + x * 3;
  return {p[0], p[1], p[2]};
}

void ExpectNear(const Rgb& have, const Rgb& want, int levels) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(have[c], want[c], levels) << "channel " << c;
}

// The width and height here are those HeifPhoto reports before decoding, kept apart from the
// picture's own so that a turn applied to only one of them is noticed.
struct Decoded {
  Image rgb;
  ColourProfile space;
  int width = 0, height = 0;
};

// Uses EXPECT because ASSERT can only return from a void function. After a failed Open the
// remaining calls still run, and the caller gets whatever they left.
Decoded DecodeHeifFile(const std::string& path) {
  Decoded d;
  HeifPhoto heif;
  EXPECT_TRUE(heif.Open(path)) << heif.Error();
  d.width = heif.Width();
  d.height = heif.Height();
  EXPECT_TRUE(heif.Decode(d.rgb, d.space)) << heif.Error();
  return d;
}

class HeifPhotos : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  // The sides differ so that a quarter turn shows in the size as well as in the colours.
  const Image stored_ = testing::QuadrantPicture(128, 96);
  std::string Write(const std::string& name, const HeifFixture& how) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(testing::WriteHeif(path, stored_, how));
    return path;
  }
};

TEST_F(HeifPhotos, TheRotationBoxTurnsThePictureAndItsSize) {
  // Turned a quarter clockwise: the stored bottom-left comes to the top-left.
  const Decoded d = DecodeHeifFile(Write("turned.heic", {.orientation = 6}));
  EXPECT_EQ(d.width, 96);
  EXPECT_EQ(d.height, 128);
  ASSERT_EQ(d.rgb.width, 96);
  ASSERT_EQ(d.rgb.height, 128);
  // Entry q is the stored quadrant that appears at q after a clockwise quarter turn: the top-left
  // comes from the bottom-left (2), the top-right from the top-left (0), the bottom-left from the
  // bottom-right (3), the bottom-right from the top-right (1).
  const int from[4] = {2, 0, 3, 1};
  for (int q = 0; q < 4; ++q) ExpectNear(QuadrantColour(d.rgb, q), kQuadrants[from[q]], 8);
  EXPECT_EQ(d.space.kind, ColourProfile::Kind::kNclx);  // libheif's default box: sRGB
  EXPECT_TRUE(IsSrgb(d.space));
}

TEST_F(HeifPhotos, AnExifOrientationThatDisagreesIsNotAppliedAgain) {
  const Decoded d = DecodeHeifFile(Write("both.heic", {.orientation = 6, .exifOrientation = 8}));
  // Applying both turns would cancel them and give a width of 128. Applying only the Exif one
  // would also give 96, but with the quadrants turned the other way, which the colours below
  // catch.
  EXPECT_EQ(d.width, 96);
  const int from[4] = {2, 0, 3, 1};
  for (int q = 0; q < 4; ++q) ExpectNear(QuadrantColour(d.rgb, q), kQuadrants[from[q]], 8);
}

TEST_F(HeifPhotos, ThumbnailAndDisplayP3Profile) {
  const std::string path = Write("p3.heic", {.thumbnailBox = 64, .gamut = Gamut::kDisplayP3});
  HeifPhoto heif;
  ASSERT_TRUE(heif.Open(path));
  int tw = 0, th = 0;
  // The first two arguments are the least size accepted. The thumbnail is 64 x 48, so a request
  // for 100 x 75 finds none while 60 x 45 does.
  EXPECT_FALSE(heif.FindThumbnail(100, 75, tw, th));  // too small for that
  ASSERT_TRUE(heif.FindThumbnail(60, 45, tw, th));
  EXPECT_EQ(tw, 64);
  EXPECT_EQ(th, 48);
  Image thumb;
  ColourProfile space;
  ASSERT_TRUE(heif.DecodeThumbnail(thumb, space));
  EXPECT_EQ(thumb.width, 64);
  ASSERT_EQ(space.kind, ColourProfile::Kind::kIcc);
  EXPECT_FALSE(IsSrgb(space));
  ConvertToSrgb(thumb, space);
  for (int q = 0; q < 4; ++q) ExpectNear(QuadrantColour(thumb, q), kQuadrants[q], 8);
}

TEST_F(HeifPhotos, NclxDisplayP3AndAvif) {
  for (bool avif : {false, true}) {
    SCOPED_TRACE(avif ? "avif" : "heic");
    const std::string name = avif ? "p3.avif" : "nclx.heic";
    Decoded d =
        DecodeHeifFile(Write(name, {.avif = avif, .gamut = Gamut::kDisplayP3, .nclx = true}));
    ASSERT_EQ(d.space.kind, ColourProfile::Kind::kNclx);
    // 12 is the code for Display P3 primaries in an nclx colour box.
    EXPECT_EQ(d.space.nclx.primaries, 12);
    EXPECT_NE(QuadrantColour(d.rgb, 0)[0], kQuadrants[0][0]);  // P3 numbers as stored
    ConvertToSrgb(d.rgb, d.space);
    for (int q = 0; q < 4; ++q) ExpectNear(QuadrantColour(d.rgb, q), kQuadrants[q], 8);
  }
}

TEST_F(HeifPhotos, NotAHeifFile) {
  const std::string path = (dir_ / "x.heic").string();
  // The ftyp box states 24 bytes but the file ends after 16, so the name and brand look right
  // while the box is cut short.
  testing::WriteFileBytes(path, {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0});
  HeifPhoto heif;
  EXPECT_FALSE(heif.Open(path));
  EXPECT_FALSE(heif.Error().empty());
  EXPECT_FALSE(heif.Open((dir_ / "missing.heic").string()));
}

TEST(PngPhotos, ProPhotoProfile) {
  testing::TempDir dir;
  const std::string path = (dir / "pro.png").string();
  ASSERT_TRUE(
      testing::WritePngWithProfile(path, testing::QuadrantPicture(40, 30), Gamut::kProPhoto));
  Image rgb;
  ColourProfile space;
  int w = 0, h = 0;
  const std::vector<unsigned char> header = testing::ReadFileBytes(path);
  ASSERT_TRUE(ReadPngPhotoSize(header.data(), header.size(), w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  std::string error;
  ASSERT_TRUE(DecodePngPhoto(path, rgb, space, &error)) << error;
  ASSERT_EQ(space.kind, ColourProfile::Kind::kIcc);
  ColourProfile chunks;
  ASSERT_TRUE(ReadPngColourProfile(path, chunks));
  // The profile can be had with or without decoding the pixels, and both ways must give the same
  // bytes.
  EXPECT_EQ(chunks.icc, space.icc);
  ConvertToSrgb(rgb, space);
  // PNG is lossless, so the tolerance has to cover only the rounding of the two colour
  // conversions.
  for (int q = 0; q < 4; ++q) ExpectNear(QuadrantColour(rgb, q), kQuadrants[q], 2);

  // Cut short: refused with a reason, never half a picture.
  auto bytes = testing::ReadFileBytes(path);
  bytes.resize(bytes.size() / 2);
  testing::WriteFileBytes(path, bytes);
  // The picture and profile still hold the earlier result here, so only the return value and the
  // reason are checked.
  EXPECT_FALSE(DecodePngPhoto(path, rgb, space, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace brimvale
