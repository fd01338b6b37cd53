/*
 * Checks how a photo file becomes the small BMP held in a record. Most tests write a picture into
 * a temporary folder, run a default-built ThumbnailMaker on it, which uses no cache, and then
 * decode the record's ThumbStream to look at real pixels. The size arithmetic of FitIntoBox is
 * pinned first, and the later tests rely on it for the dimensions they expect. Failure cases check
 * that a refused file leaves the record's earlier values in place. ScaleImageTo is tested directly
 * on images in memory.
 */
#include "client/library/thumbnail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/imaging/bmp_image.h"
#include "client/imaging/resample.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::TempDir;
using testing::WriteTestJpeg;

// The tighter side decides the scale and the other side is rounded to nearest: 3008x2000 gives
// 2000 * 100 / 3008 = 66.49, so 66, while 2000x3008 is limited by the height and gives 49.87, so
// 50. A side that would round to nothing is held at 1, as 4000x10 shows with 0.25. Pictures
// already inside the box keep their size.
TEST(FitIntoBox, ExamplesAndBoxEdges) {
  struct Case {
    int w, h, tw, th;
  } cases[] = {
      {3008, 2000, 100, 66}, {2000, 3008, 50, 75}, {640, 480, 100, 75}, {90, 80, 84, 75},
      {80, 60, 80, 60},      {120, 60, 100, 50},   {100, 75, 100, 75},  {90, 60, 90, 60},
      {99, 74, 99, 74},      {100, 10, 100, 10},   {10, 75, 10, 75},    {4000, 10, 100, 1},
      {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ThumbSize t = FitIntoBox(c.w, c.h);
    EXPECT_EQ(t.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(t.height, c.th) << c.w << "x" << c.h;
  }
  EXPECT_EQ(ThumbBoxHeight, 75);
  EXPECT_EQ(CaptionStripHeight, 15);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// decode the caller still gets an image, so callers assert its size before reading pixels at fixed
// positions.
Image ThumbOf(const PhotoItem& r) {
  Image img;
  std::string error;
  EXPECT_TRUE(DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), img, &error)) << error;
  return img;
}

TEST(MakeThumbnail, MeasuresAndReducesA3008x2000Photo) {
  TempDir dir;
  auto file = dir / "IMG_0001.JPG";
  WriteTestJpeg(file, 3008, 2000);
  PhotoItem r;
  SizeTable sizes(2);
  sizes[0].MinWidth = 1024, sizes[0].MinHeight = 768;
  sizes[1].MinWidth = 1600, sizes[1].MinHeight = 1000;
  ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, sizes));
  EXPECT_EQ(r.Width, 3008);
  EXPECT_EQ(r.Height, 2000);
  EXPECT_EQ(r.ResolutionText, "3008x2000");
  EXPECT_NEAR(r.ScalePercent, 3.3245, 1e-4);
  EXPECT_DOUBLE_EQ(r.ScalePercent, 100.0 / 3008 * 100);
  EXPECT_EQ(r.ThumbBytes, static_cast<std::int64_t>(r.ThumbStream.size()));
  // Grade 2 needs twice the row's minimum on both sides: 3008 >= 2048 and 2000 >= 1536.
  EXPECT_EQ(r.Quality[0], 2);
  EXPECT_EQ(r.Quality[1], 1);  // 3008 < 2 x 1600
  // The table has only two rows, so the third grade stays at 0.
  EXPECT_EQ(r.Quality[2], 0);
  EXPECT_EQ(r.ThumbReady.load(), 0);  // only the worker sets it

  Image t = ThumbOf(r);
  ASSERT_EQ(t.width, 100);
  ASSERT_EQ(t.height, 66);
  EXPECT_EQ(t.format, PixelFormat::kBgra32);
  // The picture keeps the photo's aspect in single precision: 99 x 66, centred, so the
  // right-hand column of the canvas stays transparent.
  EXPECT_EQ(t.Row(30)[0 * 4 + 3], 255);
  EXPECT_EQ(t.Row(30)[98 * 4 + 3], 255);
  EXPECT_EQ(t.Row(30)[99 * 4 + 3], 0);
  // The horizontal red gradient survives the reduction (pixel order B, G, R, A).
  EXPECT_LT(t.Row(30)[5 * 4 + 2], 40);
  EXPECT_GT(t.Row(30)[95 * 4 + 2], 215);
}

// 90x60 already fits the 100x75 box, so the scale is exactly 100 percent and the picture fills its
// canvas, with no transparent margin.
TEST(MakeThumbnail, SmallPhotoIsNotEnlarged) {
  TempDir dir;
  auto file = dir / "small.jpg";
  WriteTestJpeg(file, 90, 60);
  PhotoItem r;
  ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, {}));
  EXPECT_EQ(r.ScalePercent, 100.0);
  Image t = ThumbOf(r);
  EXPECT_EQ(t.width, 90);
  EXPECT_EQ(t.height, 60);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) ASSERT_EQ(t.Row(y)[x * 4 + 3], 255);
}

// Each thumbnail pixel covers 1600 / 100 = 16 columns, eight black and eight white, with a mean of
// 127.5. Picking single source pixels at that even step would hit the same stripe colour each time
// and give solid black or white. The tolerance of 12 leaves room for JPEG loss.
TEST(MakeThumbnail, FineDetailAveragesInsteadOfAliasing) {
  // One-pixel black and white stripes: every thumbnail pixel must come out mid-grey.
  Image stripes;
  stripes.Reset(1600, 1200, PixelFormat::kRgb24);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x) {
      std::uint8_t v = (x & 1) ? 255 : 0;
      std::uint8_t* p = stripes.Row(y) + 3 * x;
      p[0] = p[1] = p[2] = v;
    }
  TempDir dir;
  auto file = dir / "stripes.jpg";
  ASSERT_TRUE(SaveJpegFile(file.string(), stripes, 95));
  PhotoItem r;
  ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, {}));
  Image t = ThumbOf(r);
  ASSERT_EQ(t.width, 100);
  ASSERT_EQ(t.height, 75);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) ASSERT_NEAR(t.Row(y)[x * 4 + 1], 128, 12) << x << "," << y;
}

TEST(MakeThumbnail, MissingBrokenAndForeignFilesLeaveTheRecordAlone) {
  TempDir dir;
  auto good = dir / "good.jpg";
  WriteTestJpeg(good, 400, 300);
  auto bytes = testing::ReadFileBytes(good);

  auto headerCut = dir / "header_cut.jpg";
  testing::WriteFileBytes(headerCut, {bytes.begin(), bytes.begin() + 100});
  auto empty = dir / "empty.jpg";
  testing::WriteFileBytes(empty, {});
  auto text = dir / "notes.jpg";
  testing::WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o'});
  auto garbage = dir / "garbage.jpg";
  std::vector<unsigned char> junk = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08};
  junk.resize(4000, 0x5A);
  testing::WriteFileBytes(garbage, junk);

  for (const auto& path : {dir / "absent.jpg", headerCut, empty, text, garbage, dir.path()}) {
    PhotoItem r;
    // Marker values that a successful run would overwrite, so a partial write before the failure
    // shows up.
    r.Width = 11;
    r.ResolutionText = "11x12";
    r.Quality.fill(1);
    // Two rows are a valid table length, so the refusal has to come from the file itself.
    EXPECT_FALSE(ThumbnailMaker().Make(path.string(), r, SizeTable(2))) << path;
    EXPECT_EQ(r.Width, 11);
    EXPECT_EQ(r.ResolutionText, "11x12");
    EXPECT_TRUE(r.ThumbStream.empty());
    EXPECT_EQ(r.Quality[0], 1);
  }
  // A table longer than the record's grades is told, never thrown.
  PhotoItem r;
  std::string error;
  // The photo is a good one here, which leaves the 13 rows as the only reason to fail.
  EXPECT_FALSE(
      ThumbnailMaker().Make(good.string(), r, SizeTable(13), nullptr, ThumbnailRoad::kAny, &error));
  EXPECT_EQ(error, "the print-size table has more than 12 rows");
  EXPECT_TRUE(r.ThumbStream.empty());
  // A file that is there but cannot be read (as root too): told, not thrown.
  if (std::filesystem::is_regular_file("/proc/self/mem")) {
    // Opening this file works but reading from its start fails, since nothing is mapped at address
    // 0. The error string still holds the previous message, so finding the path in it proves that
    // this call wrote its own.
    EXPECT_FALSE(
        ThumbnailMaker().Make("/proc/self/mem", r, {}, nullptr, ThumbnailRoad::kAny, &error));
    EXPECT_NE(error.find("/proc/self/mem"), std::string::npos) << error;
  }
}

TEST(MakeThumbnail, FileCutInsideTheScanStillGivesAPicture) {
  // As a viewer would: the part that is there is shown, the rest filled in.
  TempDir dir;
  auto good = dir / "good.jpg";
  WriteTestJpeg(good, 800, 600);
  auto bytes = testing::ReadFileBytes(good);
  auto cut = dir / "cut.jpg";
  // Half the file keeps the header, which is why the full 800x600 is still reported although scan
  // data is missing.
  testing::WriteFileBytes(cut, {bytes.begin(), bytes.begin() + bytes.size() / 2});
  PhotoItem r;
  ASSERT_TRUE(ThumbnailMaker().Make(cut.string(), r, {}));
  EXPECT_EQ(r.ResolutionText, "800x600");
}

// The content decides the format, not the extension. The height is 200 * 100 / 300 = 66.67,
// rounded to 67.
TEST(MakeThumbnail, ReadsABmpNamedLikeAPhoto) {
  Image img = testing::PatternImage(300, 200);
  TempDir dir;
  auto file = dir / "scan.jpg";
  testing::WriteFileBytes(file, EncodeBmp(img));
  PhotoItem r;
  ASSERT_TRUE(ThumbnailMaker().Make(file.string(), r, {}));
  EXPECT_EQ(r.ResolutionText, "300x200");
  EXPECT_EQ(ThumbOf(r).height, 67);
}

TEST(ScaleImageTo, GivesExactSizeInTheSameFormat) {
  Image img = testing::PatternImage(640, 480);
  ASSERT_TRUE(ScaleImageTo(img, 123, 45));
  EXPECT_EQ(img.width, 123);
  EXPECT_EQ(img.height, 45);
  EXPECT_EQ(img.format, PixelFormat::kRgb24);
  // Three bytes per pixel with no padding at the row ends.
  EXPECT_EQ(img.pixels.size(), 123u * 45 * 3);

  Image bgra;
  bgra.Reset(4, 4, PixelFormat::kBgra32);
  std::fill(bgra.pixels.begin(), bgra.pixels.end(), 200);
  ASSERT_TRUE(ScaleImageTo(bgra, 9, 7));  // enlarging a flat picture keeps it flat
  EXPECT_EQ(bgra.format, PixelFormat::kBgra32);
  for (auto v : bgra.pixels) ASSERT_EQ(v, 200);

  Image keep = testing::PatternImage(10, 10);
  EXPECT_FALSE(ScaleImageTo(keep, 0, 5));
  // Ten thousand million pixels are refused, and the width check below shows that the source image
  // survives a refusal.
  EXPECT_FALSE(ScaleImageTo(keep, 100000, 100000));
  EXPECT_EQ(keep.width, 10);
  Image none;
  // An image without pixels has nothing to scale from, so even a sensible target size fails.
  EXPECT_FALSE(ScaleImageTo(none, 5, 5));
}

// Every real camera photo: the thumbnail has the FitIntoBox size of the photo upright, the
// record the photo's own (stored) size.
TEST(MakeThumbnail, RealCameraPhotos) {
  REQUIRE_SHARED_PHOTOS();
  auto dir = testing::SharedPhotosDir() / "real";
  int checked = 0;
  for (const auto& row : testing::ReadExpectedPhotos(dir / "EXPECTED.tsv")) {
    const std::string& file = row.at("file");
    const std::string& w = row.at("width");
    const std::string& h = row.at("height");
    PhotoItem r;
    ASSERT_TRUE(ThumbnailMaker().Make((dir / file).string(), r, {})) << file;
    EXPECT_EQ(r.Width, std::stoi(w)) << file;
    EXPECT_EQ(r.Height, std::stoi(h)) << file;
    // The box must be fitted to the upright size. A photo stored as 3008x2000 but shown after a
    // quarter turn counts as 2000x3008, so its thumbnail is 50x75 while the record keeps a Width
    // of 3008.
    const GridSize shown =
        ShownSize(r.Width, r.Height, ReadPhotoOrientation((dir / file).string()));
    ThumbSize t = FitIntoBox(shown.width, shown.height);
    int bw = 0, bh = 0;
    ASSERT_TRUE(ProbeBmpSize(r.ThumbStream.data(), r.ThumbStream.size(), bw, bh)) << file;
    EXPECT_EQ(bw, t.width) << file;
    EXPECT_EQ(bh, t.height) << file;
    ++checked;
  }
  // Without this count, an empty or shortened list would let the loop pass having checked little
  // or nothing.
  EXPECT_EQ(checked, 30);
}

}  // namespace
}  // namespace brimvale
