// HEIF photos and the desktop's thumbnail cache: the thumbnail image a phone writes fills the
// cache as a decoded picture would, and a cached photo is served from its item boxes alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/imaging/heif_photo.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail.h"
#include "fixtures/photo_fixtures.h"
#include "library/thumbnail_cache_fixture.h"
#include "support/run_tool.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using namespace brimvale::testing;

TEST_F(CacheOn, AHeifThumbnailImageFillsTheCacheAndNeedsNoCheck) {
  const fs::path photo = photos_ / "IMG_0001.heic";
  const Image reference = QuadrantPicture(320, 240);
  ASSERT_TRUE(WriteHeif(photo.string(), reference,
                        {.orientation = 6, .thumbnailBox = 160, .gamut = Gamut::kDisplayP3}));
  AgeFile(photo);
  MadeThumbnail made;
  ThumbnailSource source{};
  ASSERT_TRUE(maker_.Make(photo.string(), {}, made, &source));
  EXPECT_EQ(source, ThumbnailSource::kPreview);
  EXPECT_FALSE(made.PreviewToCheck);
  EXPECT_EQ(made.ResolutionText, "240x320");

  // The entry is upright and in sRGB, like one made from the decoded photo.
  ThumbnailCache::Key key;
  ASSERT_TRUE(maker_.Cache().KeyFor(photo.string(), key));
  Image entry;
  ASSERT_TRUE(maker_.Cache().Read(key, CacheSize::kNormal, entry));
  ASSERT_EQ(entry.width, 96);
  ASSERT_EQ(entry.height, 128);
  Image turned;
  turned.Reset(240, 320, PixelFormat::kRgb24);
  for (int y = 0; y < 320; ++y)  // a quarter turn clockwise of the reference
    for (int x = 0; x < 240; ++x)
      std::copy_n(reference.Row(239 - x) + 3 * y, 3, turned.Row(y) + 3 * x);
  Image want;
  ResampleImage(turned, want, entry.width, entry.height, ResampleKernel::kAreaAverage);
  EXPECT_LT(MeanDifference(entry, want), 6.0);

  ASSERT_TRUE(maker_.Make(photo.string(), {}, made, &source));
  EXPECT_EQ(source, ThumbnailSource::kCache);
  EXPECT_EQ(made.ResolutionText, "240x320");

  // A camera's EXIF preview is still checked first and goes to no cache before.
  const fs::path jpeg = photos_ / "camera.jpg";
  WritePhotoWithOwnPreview(jpeg);
  AgeFile(jpeg);
  ASSERT_TRUE(maker_.Make(jpeg.string(), {}, made, &source));
  EXPECT_EQ(source, ThumbnailSource::kPreview);
  EXPECT_TRUE(made.PreviewToCheck);
  ASSERT_TRUE(maker_.Cache().KeyFor(jpeg.string(), key));
  EXPECT_FALSE(fs::exists(maker_.Cache().EntryPath(key, CacheSize::kNormal)));
}

// With its entry in the cache, a photo the library could not even open is still shown: its size
// and the entry's validity come from the item boxes.
TEST_F(CacheOn, ACachedHeifNeverReachesTheLibrary) {
  const fs::path photo = photos_ / "IMG_0002.heic";
  ASSERT_TRUE(WriteHeif(photo.string(), QuadrantPicture(320, 240), {.orientation = 8}));
  AgeFile(photo);
  ThumbnailSource source{};
  MadeThumbnail made;
  ASSERT_TRUE(maker_.Make(photo.string(), {}, made, &source));
  EXPECT_EQ(source, ThumbnailSource::kDecode);

  // An item location box of a version no reader knows: the library refuses the file.
  std::vector<unsigned char> bytes = ReadFileBytes(photo);
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t iloc = text.find("iloc");
  ASSERT_NE(iloc, std::string::npos);
  const auto stamp = fs::last_write_time(photo);
  bytes[iloc + 4] = 9;
  WriteFileBytes(photo, bytes);
  fs::last_write_time(photo, stamp);
  HeifPhoto library;
  ASSERT_FALSE(library.Open(photo.string()));

  ASSERT_TRUE(maker_.Make(photo.string(), {}, made, &source));
  EXPECT_EQ(source, ThumbnailSource::kCache);
  EXPECT_EQ(made.ResolutionText, "240x320");
}

// The libraries the tool's process loaded, as the dynamic loader reports them.
std::string LoadedLibraries(const fs::path& dir) {
  std::string all;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("ld.", 0) != 0) continue;
    std::ifstream in(e.path());
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(e.path());
  }
  return all;
}

// A folder served from the cache maps neither the HEIF decoders nor the HTTP library; the first
// making of its thumbnails loads the HEVC decoder alone, for the phone's thumbnail images.
TEST_F(CacheOn, AWarmFolderLoadsNoDecoderLibrary) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  const fs::path folder = photos_ / "phone";
  fs::create_directories(folder);
  ASSERT_TRUE(WriteHeif((folder / "IMG_0001.HEIC").string(), QuadrantPicture(320, 240),
                        {.thumbnailBox = 160, .gamut = Gamut::kDisplayP3}));
  AgeFile(folder / "IMG_0001.HEIC");
  const fs::path trace = photos_ / "trace";
  fs::create_directories(trace);
  std::vector<std::string> env = CacheEnvironment();
  env.push_back("LD_DEBUG=files");
  env.push_back("LD_DEBUG_OUTPUT=" + (trace / "ld").string());

  ToolRun cold = RunTool({"thumbnails", folder.string()}, {}, env);
  ASSERT_EQ(cold.status, 0);
  EXPECT_NE(cold.out.find("\"preview\":1"), std::string::npos) << cold.out;
  const std::string first = LoadedLibraries(trace);
  EXPECT_NE(first.find("libde265.so"), std::string::npos);
  EXPECT_EQ(first.find("libheif.so"), std::string::npos);

  ToolRun warm = RunTool({"thumbnails", folder.string()}, {}, env);
  ASSERT_EQ(warm.status, 0);
  EXPECT_NE(warm.out.find("\"cache\":1"), std::string::npos) << warm.out;
  const std::string loaded = LoadedLibraries(trace);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.find("libheif.so"), std::string::npos);
  EXPECT_EQ(loaded.find("libde265.so"), std::string::npos);
  EXPECT_EQ(loaded.find("libcurl.so"), std::string::npos);
}

}  // namespace
}  // namespace brimvale
