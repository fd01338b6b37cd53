/*
 * Saves small pictures to real files in a temporary folder and reads them back from disk, since a
 * save counts by what is left there. Besides the result and the error text, the tests check the
 * old content, the mode and group, and the folder's listing. The picture and its EXIF travel
 * separately: a load gives pixels only, so a caller who wants to keep the capture date reads the
 * metadata before the save and passes it in.
 */
#include "client/editor/photo_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/editor/upright_metadata.h"
#include "client/imaging/jpeg_codec.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

TEST(PhotoFile, SavingAJpegKeepsTheCaptureDate) {
  REQUIRE_SHARED_PHOTOS();
  testing::TempDir dir;
  const fs::path photo = dir / "photo.jpg";
  fs::copy_file(testing::SharedPhotosDir() / "real" / "35-empty.jpg", photo);
  // The copy takes over the mode of the shared photo, and a save refuses a read-only target, so
  // write permission is added before anything is saved.
  fs::permissions(photo, fs::perms::owner_write, fs::perm_options::add);  // a user's copy
  Image image;
  ASSERT_TRUE(LoadEditorImage(photo.string(), image));
  const std::string exif = ReadKeptMetadata(photo.string()).exif;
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
  // One entry, the folder itself, shows that neither a temporary file nor the missing "no/such"
  // folders were left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PhotoFile, BmpRoundTripIsExact) {
  testing::TempDir dir;
  // In a 24-bit BMP a row of 9 pixels is 27 bytes padded to 28, so a mistake in the row padding
  // would shift the pixels of the later rows.
  const Image image = testing::NumberedImage(9, 5);
  ASSERT_TRUE(SaveEditorImage((dir / "a.bmp").string(), image, {}));
  Image back;
  ASSERT_TRUE(LoadEditorImage((dir / "a.bmp").string(), back));
  EXPECT_TRUE(testing::SamePixels(back, image));
  std::string error;
  EXPECT_FALSE(LoadEditorImage((dir / "none.jpg").string(), back, &error));
  EXPECT_FALSE(error.empty());
}

// How a photo is replaced: the user's read-only mark holds (also for the super-user, who may
// write anyway), and a replaced file keeps its mode and group.
TEST(PhotoReplace, ReadOnlyPhotoIsRefusedAndReplacedOnesKeepModeAndGroup) {
  testing::TempDir dir;
  const Image picture = testing::NumberedImage(12, 8);
  struct Case {
    const char* name;
    fs::perms mode;
    bool refused;
  };
  for (const Case& c :
       {Case{"readonly.jpg", fs::perms(0444), true}, Case{"shared.jpg", fs::perms(0640), false},
        Case{"setgid.jpg", fs::perms(02664), false}}) {
    SCOPED_TRACE(c.name);
    const fs::path photo = dir / c.name;
    testing::WriteFileBytes(photo, {1, 2, 3});
    fs::permissions(photo, c.mode);
    // Another group where the system lets us (root); the group check is skipped otherwise.
    const bool otherGroup = ::chown(photo.c_str(), static_cast<uid_t>(-1), 4242) == 0;
    if (otherGroup) fs::permissions(photo, c.mode);  // chown clears the set-group bit
    std::string error;
    const bool saved = SaveEditorImage(photo.string(), picture, "", &error);
    struct stat st {};
    ASSERT_EQ(::stat(photo.c_str(), &st), 0);
    // The mask drops the file type but keeps the set-group bit: 0100640 becomes 0640, and 0102664
    // becomes 02664.
    EXPECT_EQ(st.st_mode & 07777, static_cast<unsigned>(c.mode));
    if (otherGroup) {
      EXPECT_EQ(st.st_gid, 4242u);
    }
    if (c.refused) {
      EXPECT_FALSE(saved);
      // The message is in Korean; it has to say "read-only" and give the photo's full path.
      EXPECT_NE(error.find("읽기 전용"), std::string::npos) << error;
      EXPECT_NE(error.find(photo.string()), std::string::npos) << error;
      EXPECT_EQ(testing::ReadFileBytes(photo), (std::vector<unsigned char>{1, 2, 3}));
    } else {
      EXPECT_TRUE(saved) << error;
      Image back;
      EXPECT_TRUE(DecodeJpegFile(photo.string(), 0, 0, back));
      EXPECT_EQ(back.width, 12);
    }
  }
  // Nothing of the writes is left beside the photos.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
  // The iterator also lists dot files, so three names mean the three photos and no hidden
  // temporary file.
  EXPECT_EQ(names.size(), 3u);
}

TEST(PhotoReplace, FolderThatCannotTakeTheTemporaryFileIsNamed) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "card", {0});  // a plain file where the folder should be
  std::string error;
  const std::string photo = (dir / "card" / "IMG_0001.JPG").string();
  EXPECT_FALSE(SaveEditorImage(photo, testing::NumberedImage(4, 4), "", &error));
  EXPECT_NE(error.find("임시 파일"), std::string::npos) << error;
  // The " (" straight after the folder pins the folder as the thing named; in the photo's own path
  // a slash would follow "card".
  EXPECT_NE(error.find((dir / "card").string() + " ("), std::string::npos) << error;
}

TEST(PhotoReplace, APhotoWithANameAtTheLengthLimitCanBeSaved) {
  testing::TempDir dir;
  // 251 letters and the 4 of ".jpg" reach the usual limit of 255 bytes, so a temporary name made
  // by lengthening the photo's name would be refused by the file system.
  const fs::path photo = dir / (std::string(251, 'a') + ".jpg");  // 255 bytes
  testing::WriteFileBytes(photo, {1});
  std::string error;
  EXPECT_TRUE(SaveEditorImage(photo.string(), testing::NumberedImage(4, 4), "", &error)) << error;
}

}  // namespace
}  // namespace brimvale
