// Thumbnails of photos that carry an EXIF orientation: every one of the eight shows the marked
// picture upright, while the record's measures stay those of the stored pixels.
#include <gtest/gtest.h>

#include "client/imaging/bmp_image.h"
#include "client/imaging/orient_image.h"
#include "client/library/thumbnail.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::MarkedUpright;
using testing::ShowsMarkUpright;
using testing::StoredFor;
using testing::TempDir;
using testing::WriteMarkedJpeg;

Image ThumbOf(const PhotoItem& r) {
  Image thumb;
  EXPECT_TRUE(DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), thumb));
  return thumb;
}

TEST(OrientedThumbnail, EveryOrientationShowsThePictureUpright) {
  TempDir dir;
  SizeTable sizes(1);
  sizes[0].MinWidth = 600, sizes[0].MinHeight = 900;  // a portrait row: graded as turned
  // 48 x 32 goes through libjpeg unscaled, 960 x 640 through the 1/8 quick decoder.
  for (auto [w, h] : {std::pair{48, 32}, std::pair{960, 640}}) {
    for (int o = 1; o <= 8; ++o) {
      const auto file = dir / ("o" + std::to_string(o) + "_" + std::to_string(w) + ".jpg");
      WriteMarkedJpeg(file, w, h, o);
      PhotoItem r;
      ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, sizes)) << o;
      const Image thumb = ThumbOf(r);
      const ThumbSize box = FitIntoBox(w, h);
      EXPECT_EQ(thumb.width, box.width) << "orientation " << o;
      EXPECT_EQ(thumb.height, box.height) << "orientation " << o;
      EXPECT_TRUE(ShowsMarkUpright(thumb)) << "orientation " << o << ", " << w << "x" << h;
      const bool swapped = o >= 5;
      EXPECT_EQ(r.Width, swapped ? h : w) << "Width stays as stored";
      EXPECT_EQ(r.Height, swapped ? w : h);
      EXPECT_EQ(r.ResolutionText, std::to_string(r.Width) + "x" + std::to_string(r.Height));
      EXPECT_EQ(r.Quality[0], w == 960 ? 1 : 0) << "the same grade stored either way round";
      EXPECT_DOUBLE_EQ(r.ScalePercent, 100.0 * box.width / w);
    }
  }
}

TEST(OrientedThumbnail, NoTagABrokenTagOrAMirroredOne) {
  TempDir dir;
  // Without EXIF the stored pixels are the picture.
  WriteMarkedJpeg(dir / "none.jpg", 60, 40, 0);
  PhotoItem plain;
  ASSERT_TRUE(ThumbnailMaker().Make((dir / "none.jpg").string(), plain, {}));
  EXPECT_TRUE(ShowsMarkUpright(ThumbOf(plain)));

  // A tag of 9 (or 0) is no orientation: the photo is shown as stored.
  for (std::uint8_t bad : {std::uint8_t{0}, std::uint8_t{9}}) {
    const auto file = dir / ("bad" + std::to_string(bad) + ".jpg");
    std::string error;
    ASSERT_TRUE(SaveJpegFile(file.string(), MarkedUpright(60, 40), 95, &error)) << error;
    auto bytes = testing::ReadFileBytes(file);
    auto seg = testing::ExifSegment(bad);
    bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
    testing::WriteFileBytes(file, bytes);
    PhotoItem r;
    ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, {}));
    EXPECT_TRUE(ShowsMarkUpright(ThumbOf(r))) << int(bad);
    EXPECT_EQ(r.Width, 60);
  }

  // Mirrored (2): the stored picture has its marks swapped; the thumbnail does not.
  WriteMarkedJpeg(dir / "mirrored.jpg", 60, 40, 2);
  PhotoItem m;
  ASSERT_TRUE(ThumbnailMaker().Make((dir / "mirrored.jpg").string(), m, {}));
  EXPECT_TRUE(ShowsMarkUpright(ThumbOf(m)));
  EXPECT_FALSE(ShowsMarkUpright(StoredFor(MarkedUpright(60, 40), 2)));
}

TEST(OrientImage, TurnsAStoredPictureUprightForEveryTag) {
  const Image upright = MarkedUpright(30, 20);
  for (int o = 1; o <= 8; ++o) {
    Image turned;
    OrientImage(StoredFor(upright, o), o, turned);
    EXPECT_EQ(turned.width, 30) << o;
    EXPECT_EQ(turned.pixels, upright.pixels) << "orientation " << o;
  }
  Image bgra;  // any pixel format
  bgra.Reset(3, 2, PixelFormat::kBgra32);
  for (std::size_t i = 0; i < bgra.pixels.size(); ++i)
    bgra.pixels[i] = static_cast<std::uint8_t>(i);
  Image turned;
  OrientImage(bgra, 6, turned);
  ASSERT_EQ(turned.width, 2);
  ASSERT_EQ(turned.height, 3);
  // Stored row 0 becomes the right column: shown (1, 0) is stored (0, 0).
  EXPECT_EQ(turned.pixels[4], bgra.pixels[0]);
  EXPECT_EQ(turned.pixels[7], bgra.pixels[3]);
}

TEST(OrientedThumbnail, RealPortraitPhotosFromCameras) {
  REQUIRE_SHARED_PHOTOS();
  const std::string dir = (testing::SharedPhotosDir() / "real").string() + "/";
  PhotoItem canon, landscape;
  ASSERT_TRUE(ThumbnailMaker().Make(dir + "canon_hdr_NO.jpg", canon, {}));
  EXPECT_EQ(canon.ResolutionText, "2048x1536");  // stored landscape, shown portrait
  EXPECT_EQ(ThumbOf(canon).width, 56);
  EXPECT_EQ(ThumbOf(canon).height, 75);
  ASSERT_TRUE(ThumbnailMaker().Make(dir + "landscape_6.jpg", landscape, {}));
  EXPECT_EQ(landscape.ResolutionText, "450x600");  // stored portrait, shown landscape
  EXPECT_EQ(ThumbOf(landscape).width, 100);
  EXPECT_EQ(ThumbOf(landscape).height, 75);
}

}  // namespace
}  // namespace brimvale
