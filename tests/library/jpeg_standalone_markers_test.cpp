// Every reader of a JPEG's headers passes over markers that stand alone (TEM, RSTn) and fill
// bytes the same way, wherever they sit before the scan.
#include <gtest/gtest.h>

#include "client/imaging/embedded_preview.h"
#include "client/imaging/jpeg_dc_decoder.h"
#include "client/imaging/jpeg_icc.h"
#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "library/thumbnail_cache_fixture.h"

namespace brimvale {
namespace {

// Builds one photo with the same run of lone markers in three places and gives it to each reader
// in turn. A reader that took a lone marker for a segment would read the next bytes as a length
// and lose its place.
TEST(JpegStandaloneMarkers, EveryHeaderReaderStepsOverThem) {
  Image preview;
  ResampleImage(testing::PatternImage(640, 480), preview, 160, 120, ResampleKernel::kAreaAverage);
  std::vector<unsigned char> bytes = testing::JpegBytes(testing::PatternImage(640, 480));
  const std::vector<unsigned char> exif = testing::ExifWithPreview(testing::JpegBytes(preview), 6);
  std::vector<unsigned char> icc = {0xFF, 0xE2, 0, 0};
  // The length is given because the text contains a zero byte: 12 for the name and its zero, 2 for
  // chunk 1 of 1, 7 for the payload, 21 in all.
  const std::string tag("ICC_PROFILE\0\1\1profile", 21);
  icc.insert(icc.end(), tag.begin(), tag.end());
  // A segment length counts its own two bytes but not the marker: 25 - 2 = 23, which fits the low
  // byte.
  icc[3] = static_cast<unsigned char>(icc.size() - 2);
  const std::vector<unsigned char> standalone{0xFF, 0x01, 0xFF, 0xFF, 0xD0, 0xFF, 0xD7};
  // SOI, standalone markers, EXIF, standalone markers, ICC, standalone markers, the rest.
  std::vector<unsigned char> photo(bytes.begin(), bytes.begin() + 2);
  const std::vector<unsigned char>* parts[] = {&standalone, &exif, &standalone, &icc, &standalone};
  for (const auto* part : parts) photo.insert(photo.end(), part->begin(), part->end());
  photo.insert(photo.end(), bytes.begin() + 2, bytes.end());

  std::size_t at = 0, length = 0;
  EXPECT_TRUE(FindEmbeddedPreview(photo.data(), photo.size(), at, length));
  std::vector<std::uint8_t> profile;
  EXPECT_TRUE(ReadJpegIccProfile(photo.data(), photo.size(), profile));
  EXPECT_EQ(std::string(profile.begin(), profile.end()), "profile");
  MemoryByteSource source(photo.data(), photo.size());
  std::uint16_t w = 0, h = 0;
  ProbeJpegSize(source, w, h);
  EXPECT_EQ(ResolutionText(w, h), "640x480");
  // 6 is the orientation passed to ExifWithPreview above.
  EXPECT_EQ(ReadPhotoOrientation(source), 6);
  JpegDcDecoder quick;
  ASSERT_TRUE(quick.ParseHeader(photo.data(), photo.size()));
  Image eighth;
  EXPECT_TRUE(quick.DecodeEighth(photo.data(), photo.size(), eighth));
  // 640 / 8 = 80.
  EXPECT_EQ(eighth.width, 80);
}

}  // namespace
}  // namespace brimvale
