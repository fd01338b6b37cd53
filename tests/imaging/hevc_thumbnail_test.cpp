// A HEIF file's HEVC thumbnail image decoded without the HEIF library: the same picture the
// library gives, every turn and mirror and colour box, and the library's decode wherever this
// path does not follow the file.
#include "client/imaging/hevc_thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/imaging/heif_layout.h"
#include "client/imaging/heif_photo.h"
#include "client/imaging/image_decoder.h"
#include "client/imaging/image_formats.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using Bytes = std::vector<std::uint8_t>;

HeifLayout LayoutOf(const Bytes& bytes) {
  HeifLayout layout;
  std::size_t needed = 0;
  EXPECT_EQ(ReadHeifLayout(bytes.data(), bytes.size(), layout, needed), HeifLayoutRead::kOk);
  return layout;
}

// What the library makes of the file's thumbnail and colours.
struct LibraryView {
  Image thumbnail;
  ColourProfile profile;
};
LibraryView ThroughLibrary(const std::string& path) {
  LibraryView v;
  HeifPhoto library;
  EXPECT_TRUE(library.Open(path)) << library.Error();
  int w = 0, h = 0;
  ColourProfile own;
  EXPECT_TRUE(library.FindThumbnail(1, 1, w, h));
  EXPECT_TRUE(library.DecodeThumbnail(v.thumbnail, own)) << library.Error();
  v.profile = library.Profile();
  return v;
}

// The photo as the thumbnail maker sees it: its head read whole, its decoder, its probe.
struct Probed {
  explicit Probed(const std::string& path) : source(path, head) {
    decoder = source.ReadHead(std::size_t{1} << 20) == DecodeStatus::kOk
                  ? decoders.For(source.Head(), source.HeadSize())
                  : nullptr;
    ok = decoder && decoder->Probe(source, info) == DecodeStatus::kOk;
  }
  Bytes head;
  ImageSource source;
  DecoderSet decoders;
  ImageDecoder* decoder = nullptr;
  ImageInfo info;
  bool ok = false;
};

TEST(HevcThumbnail, GivesTheLibrarysPictureForEveryTurnAndColourBox) {
  testing::TempDir dir;
  const Image stored = testing::QuadrantPicture(256, 192);
  std::vector<testing::HeifFixture> fixtures;
  for (int o : {1, 3, 6, 8}) fixtures.push_back({.orientation = o, .thumbnailBox = 128});
  fixtures.push_back({.orientation = 6, .thumbnailBox = 128, .gamut = testing::Gamut::kDisplayP3});
  fixtures.push_back({.thumbnailBox = 128, .gamut = testing::Gamut::kDisplayP3, .nclx = true});
  for (const testing::HeifFixture& how : fixtures) {
    SCOPED_TRACE("orientation " + std::to_string(how.orientation) +
                 (how.nclx                             ? ", nclx"
                  : how.gamut != testing::Gamut::kSrgb ? ", icc"
                                                       : ""));
    const std::string path = (dir / "p.heic").string();
    ASSERT_TRUE(testing::WriteHeif(path, stored, how));
    const Bytes bytes = testing::ReadFileBytes(path);
    const HeifLayout layout = LayoutOf(bytes);
    ASSERT_TRUE(layout.thumbnailsDirect);
    ASSERT_EQ(layout.thumbnails.size(), 1u);
    Image direct;
    std::string error;
    ASSERT_EQ(
        DecodeHevcThumbnail(path, bytes.data(), bytes.size(), layout.thumbnails[0], direct, error),
        HevcThumbnailRead::kOk)
        << error;

    // Read from the file when the head given ends before the item's bytes.
    const std::size_t cut = static_cast<std::size_t>(layout.thumbnails[0].extents.at(0).offset);
    Image fromFile;
    ASSERT_EQ(DecodeHevcThumbnail(path, bytes.data(), cut, layout.thumbnails[0], fromFile, error),
              HevcThumbnailRead::kOk)
        << error;
    EXPECT_EQ(fromFile.pixels, direct.pixels);

    const LibraryView library = ThroughLibrary(path);
    ASSERT_EQ(direct.width, library.thumbnail.width);
    ASSERT_EQ(direct.height, library.thumbnail.height);
    EXPECT_LT(testing::MeanDifference(direct, library.thumbnail), 0.5);

    // The decoder reads the photo's colour boxes itself, as the library reports them.
    Probed photo(path);
    ASSERT_TRUE(photo.ok);
    ColourProfile profile;
    ASSERT_TRUE(photo.decoder->ReadColourProfile(photo.source, profile));
    EXPECT_EQ(profile.kind, library.profile.kind);
    EXPECT_EQ(profile.icc, library.profile.icc);
    EXPECT_EQ(profile.nclx.primaries, library.profile.nclx.primaries);
    EXPECT_EQ(profile.nclx.transfer, library.profile.nclx.transfer);
    EXPECT_EQ(profile.nclx.matrix, library.profile.nclx.matrix);
    EXPECT_EQ(profile.nclx.fullRange, library.profile.nclx.fullRange);
  }
}

// A mirrored thumbnail, a configuration this path does not take, or a picture it cannot read,
// is left to the library: the photo still has its preview, shown as the library shows it.
TEST(HevcThumbnail, WhatItDoesNotTakeTheLibraryDecodes) {
  testing::TempDir dir;
  const std::string path = (dir / "p.heic").string();
  const Image stored = testing::QuadrantPicture(256, 192);
  ASSERT_TRUE(testing::WriteHeif(path, stored, {.thumbnailBox = 128}));
  const Bytes good = testing::ReadFileBytes(path);
  const HeifThumbnailItem item = LayoutOf(good).thumbnails.at(0);

  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* error;
  } cases[] = {
      // The configuration's chroma format: 4:4:4.
      {"another chroma format", item.configAt + 16, 0xFF, "not 8-bit 4:2:0"},
      // The first NAL unit's length runs past the item.
      {"a damaged picture", static_cast<std::size_t>(item.extents.at(0).offset), 0x7F, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    bytes[c.at] = c.value;
    testing::WriteFileBytes(path, bytes);
    Image direct;
    std::string error;
    EXPECT_EQ(DecodeHevcThumbnail(path, bytes.data(), bytes.size(), item, direct, error),
              HevcThumbnailRead::kNotTaken);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }

  for (int o : {2, 4, 5, 7}) {
    SCOPED_TRACE("orientation " + std::to_string(o));
    ASSERT_TRUE(testing::WriteHeif(path, stored, {.orientation = o, .thumbnailBox = 128}));
    const HeifLayout layout = LayoutOf(testing::ReadFileBytes(path));
    EXPECT_FALSE(layout.thumbnailsDirect);
    ASSERT_EQ(layout.thumbnails.size(), 1u);
    EXPECT_FALSE(layout.thumbnails[0].direct);
  }

  // Only the configuration's note of the chroma format is wrong: the library decodes the
  // picture, so the preview is still there.
  Bytes bytes = good;
  bytes[item.configAt + 16] = 0xFF;
  testing::WriteFileBytes(path, bytes);
  Probed photo(path);
  ASSERT_TRUE(photo.ok);
  Image preview;
  ASSERT_TRUE(photo.decoder->ReadEmbeddedPreview(photo.source, photo.info, preview));
  EXPECT_EQ(preview.width, 128);
  EXPECT_EQ(preview.height, 96);
}

// The thumbnail item's size is checked against the size its stream's parameter sets announce
// before a pixel is decoded: an item that claims less than its stream holds gets no decoder,
// neither this path's nor the library's. A size the stream pads and crops agrees with its item.
TEST(HevcThumbnail, AStreamLargerThanItsItemIsNeverDecoded) {
  testing::TempDir dir;
  const std::string path = (dir / "p.heic").string();
  ASSERT_TRUE(testing::WriteHeif(path, testing::QuadrantPicture(250, 186), {.thumbnailBox = 125}));
  const Bytes good = testing::ReadFileBytes(path);
  const HeifThumbnailItem item = LayoutOf(good).thumbnails.at(0);
  ASSERT_TRUE(item.codedWidth % 8 != 0 || item.codedHeight % 8 != 0);  // coded padded, cropped
  Image rgb;
  std::string error;
  ASSERT_EQ(DecodeHevcThumbnail(path, good.data(), good.size(), item, rgb, error),
            HevcThumbnailRead::kOk)
      << error;

  // The item now claims a sixteenth of its stream's sides.
  Bytes ispe = {'i', 's', 'p', 'e', 0, 0, 0, 0};
  for (const int side : {item.codedWidth, item.codedHeight})
    for (int s = 24; s >= 0; s -= 8) ispe.push_back(static_cast<std::uint8_t>(side >> s));
  const auto at = std::search(good.begin(), good.end(), ispe.begin(), ispe.end());
  ASSERT_NE(at, good.end());
  Bytes bytes = good;
  const std::size_t sides = static_cast<std::size_t>(at - good.begin()) + 8;
  bytes[sides + 3] = static_cast<std::uint8_t>((item.codedWidth + 15) / 16);
  bytes[sides + 7] = static_cast<std::uint8_t>((item.codedHeight + 15) / 16);
  testing::WriteFileBytes(path, bytes);
  const HeifThumbnailItem claimed = LayoutOf(bytes).thumbnails.at(0);
  ASSERT_TRUE(claimed.direct);
  rgb = Image{};
  EXPECT_EQ(DecodeHevcThumbnail(path, bytes.data(), bytes.size(), claimed, rgb, error),
            HevcThumbnailRead::kRefused);
  EXPECT_TRUE(rgb.Empty());
  Probed photo(path);
  ASSERT_TRUE(photo.ok);
  EXPECT_FALSE(photo.decoder->ReadEmbeddedPreview(photo.source, photo.info, rgb));
}

// Every look at one photo (its size, its thumbnail, its colours, its pixels) reads its item
// boxes once.
TEST(HevcThumbnail, APhotosItemBoxesAreReadOnce) {
  testing::TempDir dir;
  const std::string path = (dir / "p.heic").string();
  ASSERT_TRUE(testing::WriteHeif(path, testing::QuadrantPicture(256, 192),
                                 {.orientation = 6, .thumbnailBox = 128}));
  const std::uint64_t before = HeifLayoutsRead();
  Probed photo(path);
  ASSERT_TRUE(photo.ok);
  Image preview, whole;
  ColourProfile profile;
  EXPECT_TRUE(photo.decoder->ReadEmbeddedPreview(photo.source, photo.info, preview));
  EXPECT_TRUE(photo.decoder->ReadColourProfile(photo.source, profile));
  EXPECT_EQ(DecodeImage(*photo.decoder, photo.source, {}, whole), DecodeStatus::kOk);
  EXPECT_EQ(HeifLayoutsRead() - before, 1u);
}

}  // namespace
}  // namespace brimvale
