// What the upload sends for a photo with an EXIF orientation: the reduced copy keeps the
// stored pixels and carries the tag alone; the crop offsets follow the photo's own tag.
#include <gtest/gtest.h>

#include "client/imaging/jpeg_codec.h"
#include "client/imaging/orient_image.h"
#include "client/metadata/exif.h"
#include "client/service/size_info.h"
#include "client/upload/image_prep.h"
#include "client/upload/upload_fields.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::TempDir;

TEST(OrientedUpload, TheReducedCopyKeepsStoredPixelsAndTheTag) {
  TempDir dir;
  for (int o = 1; o <= 8; ++o) {
    const auto file = dir / ("IMG_" + std::to_string(o) + ".JPG");
    testing::WriteMarkedJpeg(file, 120, 80, o);
    std::string copy;
    ASSERT_TRUE(PrepareResizedCopy(file.string(), 50, {}, copy));
    Image stored;
    ASSERT_TRUE(DecodeJpegFile(copy, 0, 0, stored));
    EXPECT_EQ(stored.width, o >= 5 ? 40 : 60) << "stored grid, orientation " << o;
    TExif exif;
    ASSERT_TRUE(exif.LoadExif(copy));
    EXPECT_EQ(exif.Orientation, o);
    EXPECT_EQ(exif.HasExif, o != 1) << "a block only to say something";
    EXPECT_TRUE(exif.DateTimeOriginal.empty());
    OrientImage(stored, exif.Orientation);
    EXPECT_TRUE(testing::ShowsMarkUpright(stored)) << "the copy turns as the photo, " << o;
  }
}

TEST(OrientedUpload, CropOffsetsFollowThePhotosOwnTag) {
  TempDir dir;
  // The photo's own file says 8; FullPath names a copy of an earlier run without a tag.
  testing::WriteMarkedJpeg(dir / "a.jpg", 300, 200, 8);
  testing::WriteMarkedJpeg(dir / "a_R.jpg", 300, 200, 0);
  PhotoItem r;
  r.FileName = "a.jpg";
  r.FolderPath = dir.path().string() + "/";
  r.FullPath = r.FolderPath + "a_R.jpg";
  r.Width = 3000;  // as the record measured the stored photo
  r.Height = 2000;
  r.Quantity[3] = 1;
  r.CropSet[3] = 1;
  r.CropTop[3] = 5;
  const SizeTable sizes = BuildSizeTable(kBuiltInSizeTableText);
  EXPECT_EQ(PhotoOrientation(r), 8);
  UploadRequestFields f;
  ASSERT_TRUE(MakeUploadRequestFields(r, sizes, "1", PaperFinish::Glossy, std::nullopt, false, f));
  EXPECT_EQ(f.sTrimInfo, "L_150^");  // see the order fields' table
  ASSERT_TRUE(MakeUploadRequestFields(r, sizes, "1", PaperFinish::Glossy, 67, false, f));
  EXPECT_EQ(f.sTrimInfo, "L_100^");
  EXPECT_EQ(UploadCropEntry(r, sizes[3], 3, std::nullopt, 1), "L_0") << "read as stored";
}

}  // namespace
}  // namespace brimvale
