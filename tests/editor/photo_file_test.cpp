#include "client/editor/photo_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/library/jpeg_codec.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

TEST(PhotoFile, BackupNameKeepsTheLastFourCharacters) {
  EXPECT_EQ(BackupFileName("IMG_0001.JPG"), "IMG_0001_bak.JPG");
  EXPECT_EQ(BackupFileName("a.jpeg"), "a._bakjpeg");
}

TEST(PhotoFile, BackupCopyGoesIntoOriginAndIsReplaced) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "IMG_0001.JPG", {1, 2, 3});
  const std::string folder = dir.path().string() + "/";
  ASSERT_TRUE(MakeBackupCopy(folder, "IMG_0001.JPG"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "IMG_0001_bak.JPG"),
            (std::vector<unsigned char>{1, 2, 3}));
  testing::WriteFileBytes(dir / "IMG_0001.JPG", {4, 5});
  ASSERT_TRUE(MakeBackupCopy(folder, "IMG_0001.JPG"));
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "IMG_0001_bak.JPG"),
            (std::vector<unsigned char>{4, 5}));
  EXPECT_FALSE(MakeBackupCopy(folder, "missing.JPG"));
}

TEST(PhotoFile, SavingAJpegKeepsTheCaptureDate) {
  REQUIRE_SHARED_PHOTOS();
  testing::TempDir dir;
  const fs::path photo = dir / "photo.jpg";
  fs::copy_file(testing::SharedPhotosDir() / "real" / "35-empty.jpg", photo);
  Image image;
  ASSERT_TRUE(LoadEditorImage(photo.string(), image));
  const std::string exif = ReadExifSegment(photo.string());
  ASSERT_FALSE(exif.empty());
  ASSERT_TRUE(SaveEditorImage(photo.string(), image, exif));
  TExif read;
  ASSERT_TRUE(read.LoadExif(photo.string()));
  EXPECT_EQ(read.DateTimeOriginal, "2005:07:19 18:25:29");
  Image again;
  ASSERT_TRUE(DecodeJpegFile(photo.string(), 0, 0, again));
  EXPECT_EQ(again.width, image.width);
}

TEST(PhotoFile, AFailedWriteLeavesTheOldFile) {
  testing::TempDir dir;
  const Image image = testing::NumberedImage(8, 8);
  EXPECT_FALSE(SaveEditorImage((dir / "no" / "such" / "a.jpg").string(), image, {}));
  fs::create_directory(dir / "taken.jpg");  // a folder where the file should go
  EXPECT_FALSE(SaveEditorImage((dir / "taken.jpg").string(), image, {}));
  EXPECT_TRUE(fs::is_directory(dir / "taken.jpg"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PhotoFile, BmpRoundTripIsExact) {
  testing::TempDir dir;
  const Image image = testing::NumberedImage(9, 5);
  ASSERT_TRUE(SaveEditorImage((dir / "a.bmp").string(), image, {}));
  Image back;
  ASSERT_TRUE(LoadEditorImage((dir / "a.bmp").string(), back));
  EXPECT_TRUE(testing::SamePixels(back, image));
  std::string error;
  EXPECT_FALSE(LoadEditorImage((dir / "none.jpg").string(), back, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace brimvale
