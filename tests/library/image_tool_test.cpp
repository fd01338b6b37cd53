// brimvale-tool thumbnail / thumbnails.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "client/library/thumbnail_box.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "library/image_fixture.h"
#include "library/thumbnail_cache_fixture.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Every real camera photo: the thumbnail has the FitIntoBox size of the upright photo and is a
// 32-bit BMP whose header declares an alpha channel; the resolution stays the stored one.
TEST(ImageTool, ThumbnailOfEveryRealPhoto) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  REQUIRE_SHARED_PHOTOS();
  auto dir = SharedPhotosDir() / "real";
  TempDir out;
  int checked = 0;
  for (const auto& row : testing::ReadExpectedPhotos(dir / "EXPECTED.tsv")) {
    const std::string& file = row.at("file");
    const std::string& w = row.at("width");
    const std::string& h = row.at("height");
    auto bmp = out / (file + ".bmp");
    ToolRun run = RunTool({"thumbnail", (dir / file).string(), bmp.string()});
    ASSERT_EQ(run.status, 0) << file;
    auto j = nlohmann::json::parse(run.out);
    // The thumbnail is upright; a photo with Orientation 5 to 8 has its sides swapped.
    const GridSize shown =
        ShownSize(std::stoi(w), std::stoi(h), ReadPhotoOrientation((dir / file).string()));
    ThumbSize t = FitIntoBox(shown.width, shown.height);
    EXPECT_EQ(j["width"], t.width) << file;
    EXPECT_EQ(j["height"], t.height) << file;
    EXPECT_EQ(j["resolution"], w + "x" + h) << file;
    auto bytes = ReadFileBytes(bmp);
    ASSERT_EQ(std::int64_t(bytes.size()), j["thumbBytes"].get<std::int64_t>()) << file;
    EXPECT_EQ(Le32(bytes, 18), std::uint32_t(t.width)) << file;
    EXPECT_EQ(Le32(bytes, 22), std::uint32_t(t.height)) << file;
    EXPECT_EQ(bytes[28], 32) << file;                      // bits per pixel
    EXPECT_EQ(Le32(bytes, 14 + 52), 0xFF000000u) << file;  // alpha mask
    ++checked;
  }
  EXPECT_EQ(checked, 30);
}

// A stale embedded preview is shown first, then replaced: thumbnail prints the checked picture,
// thumbnails tells how long until every photo had a picture and how many previews differed.
TEST(ImageTool, PreviewsAreCheckedAgainstThePhotos) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  WritePhotoWithStalePreview(dir / "stale.jpg");
  WritePhotoWithOwnPreview(dir / "good.jpg");
  WriteTestJpeg(dir / "plain.jpg", 640, 480);
  ToolRun run = RunTool({"thumbnails", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.out;
  auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["count"], 3);
  EXPECT_EQ(j["failures"], 0);
  EXPECT_EQ(j["replaced"], 1);
  EXPECT_LE(j["shownMilliseconds"].get<double>(), j["milliseconds"].get<double>());

  struct Case {
    const char* name;
    const char* source;
    bool replaced;
  } cases[] = {{"stale.jpg", "decode", true}, {"good.jpg", "preview", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bmp = dir / (std::string(c.name) + ".bmp");
    run = RunTool({"thumbnail", (dir / c.name).string(), bmp.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["source"], c.source);
    EXPECT_EQ(j["replaced"], c.replaced);
    EXPECT_FALSE(CentreIs(ThumbOf(ReadFileBytes(bmp)), 20, 40, 220));
  }
}

TEST(ImageTool, ThumbnailsOfAFolderCountFailures) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  WriteTestJpeg(dir / "a.jpg", 1600, 1200);
  WriteTestJpeg(dir / "b.JPG", 640, 480);
  WriteFileBytes(dir / "broken.jpg", {'n', 'o'});
  WriteFileBytes(dir / "notes.txt", {'x'});  // not a photo name: not counted
  ToolRun run = RunTool({"thumbnails", dir.path().string()});
  ASSERT_EQ(run.status, 0);
  auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["count"], 3);
  EXPECT_EQ(j["failures"], 1);
  EXPECT_TRUE(j.contains("milliseconds"));
  EXPECT_TRUE(j.contains("photosPerSecond"));

  EXPECT_NE(RunTool({"thumbnails", (dir / "absent").string()}).status, 0);
  EXPECT_NE(RunTool({"thumbnail", (dir / "broken.jpg").string(), (dir / "x.bmp").string()}).status,
            0);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));
}

// The tool goes the loader's way: preview, decode, then the cache it wrote; it says which.
TEST_F(CacheOn, ToolThumbnailsTellWhereThePicturesCameFrom) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  const auto dir = photos_.path();
  WritePhotoWithOwnPreview(dir / "camera.jpg", 600, 400);
  WriteTestJpeg(dir / "plain.jpg", 640, 480);
  WriteFileBytes(dir / "broken.jpg", {'n', 'o'});
  for (const char* name : {"camera.jpg", "plain.jpg", "broken.jpg"}) AgeFile(dir / name);
  struct Want {
    int cache, preview, decode;
  };
  for (const Want want : {Want{0, 1, 1}, Want{2, 0, 0}}) {
    ToolRun run = RunTool({"thumbnails", dir.string()}, {}, CacheEnvironment());
    ASSERT_EQ(run.status, 0);
    auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["count"], 3);
    EXPECT_EQ(j["failures"], 1);
    EXPECT_EQ(
        j["sources"],
        nlohmann::json({{"cache", want.cache}, {"preview", want.preview}, {"decode", want.decode}}))
        << run.out;
  }
  ToolRun one = RunTool({"thumbnail", (dir / "camera.jpg").string(), (dir / "c.bmp").string()}, {},
                        CacheEnvironment());
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(nlohmann::json::parse(one.out)["source"], "cache");
  WriteTestJpeg(dir / "new.jpg", 300, 200);
  one = RunTool({"thumbnail", (dir / "new.jpg").string(), (dir / "n.bmp").string()}, {},
                CacheEnvironment());
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(nlohmann::json::parse(one.out)["source"], "decode");
}

}  // namespace
// Every orientation of one photo gives the same upright thumbnail.
TEST(ImageTool, ThumbnailOfEveryOrientationIsTheSamePicture) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  std::vector<unsigned char> first;
  for (int o = 1; o <= 8; ++o) {
    const auto photo = dir / ("o" + std::to_string(o) + ".jpg");
    testing::WriteMarkedJpeg(photo, 90, 60, o);
    const auto bmp = dir / ("o" + std::to_string(o) + ".bmp");
    ToolRun run = RunTool({"thumbnail", photo.string(), bmp.string()});
    ASSERT_EQ(run.status, 0) << o;
    auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["width"], 90) << o;
    EXPECT_EQ(j["height"], 60) << o;
    EXPECT_EQ(j["resolution"], o >= 5 ? "60x90" : "90x60") << o;
    const auto bytes = ReadFileBytes(bmp);
    if (o == 1) first = bytes;
    // The same marks in the same places; pixels differ only by the JPEG noise of each file.
    ASSERT_EQ(bytes.size(), first.size()) << o;
    int far = 0;
    for (std::size_t k = Le32(bytes, 10); k < bytes.size(); ++k)
      far += std::abs(bytes[k] - first[k]) > 48;
    EXPECT_LT(far, 20) << "orientation " << o;
  }
}

}  // namespace brimvale
