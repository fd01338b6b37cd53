// A HEIC, AVIF or PNG photo's EXIF reaches the JPEG the editor saves of it, and its capture
// date reaches the date stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/editor/edit_save_target.h"
#include "client/editor/photo_save.h"
#include "client/editor/stamp_text.h"
#include "client/imaging/resample.h"
#include "client/library/upright_picture.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

const char kDate[] = "2008:07:15 14:03:22";

struct Kind {
  const char* name;
  std::function<bool(const std::string& path, const Image& stored)> write;
};

// Each writer gets the picture as stored and notes a different turn: the HEIC has 6 in both
// .orientation and .exifOrientation, the AVIF has 3 in EXIF only, the PNG has 8 in its EXIF block.
// The saved JPEG holds upright pixels, so none of these values may survive in it.
const Kind kKinds[] = {
    {"IMG_1.HEIC",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.orientation = 6, .exifOrientation = 6, .exifDate = kDate});
     }},
    {"IMG_2.avif",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.avif = true, .exifOrientation = 3, .exifDate = kDate});
     }},
    {"scan.png",
     [](const std::string& p, const Image& s) {
       return testing::WritePngWithProfile(p, s, testing::Gamut::kSrgb,
                                           testing::CameraExifBlock(8, kDate, s.width, s.height));
     }},
};

TEST(ExifCarried, EditedCopyOfEveryKindKeepsTheDateUprightAtItsNewSize) {
  testing::TempDir dir;
  const Image stored = testing::QuadrantPicture(64, 48);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string path = (dir / k.name).string();
    ASSERT_TRUE(k.write(path, stored));
    Image picture;
    ASSERT_TRUE(DecodeUprightPicture(path, picture));
    // For the HEIC, 64 x 48 as stored is 48 x 64 upright, which makes this copy 24 x 32.
    Image smaller;  // an edit that changes the size: the copy says the new one
    ResampleImage(picture, smaller, picture.width / 2, picture.height / 2,
                  ResampleKernel::kBilinear);
    const EditSaveTarget target = EditSaveTargetFor(dir.path().string() + "/", k.name);
    // The pixels come from smaller, the EXIF from the photo at path. A result other than kFailed
    // counts as saved.
    std::string error;
    ASSERT_NE(
        SavePhoto(SaveSource{path, std::nullopt, std::nullopt}, target.path, &smaller, {}, &error),
        SaveResult::kFailed)
        << error;
    // Read back from target.path, since the JPEG need not have the name of the photo it was made
    // from.
    EXPECT_EQ(testing::ReadCarriedExif(target.path),
              testing::UprightCarriedExif(kDate, smaller.width, smaller.height));
  }
}

TEST(ExifCarried, TheDateStampReadsTheCaptureDateOfEveryKind) {
  testing::TempDir dir;
  const Image stored = testing::QuadrantPicture(32, 24);
  for (const Kind& k : kKinds) {
    const std::string path = (dir / k.name).string();
    ASSERT_TRUE(k.write(path, stored)) << k.name;
    std::string date, error;
    ASSERT_TRUE(ExifDateText(path, date, &error)) << k.name << ": " << error;
    // The colons of the EXIF date become dots and the time is dropped.
    EXPECT_EQ(date, "2008.07.15") << k.name;
  }
  // Without a block the file date serves, as for a JPEG.
  ASSERT_TRUE(testing::WriteHeif((dir / "plain.heic").string(), stored, {}));
  PhotoItem r;
  r.FullPath = (dir / "plain.heic").string();
  // The upper half, 0x3A4E, is an MS-DOS date: 29 years after 1980, month 2, day 14. The lower
  // half, the time, is zero.
  r.FileTime = 0x3A4E0000;  // 2009-02-14
  std::string date;
  ASSERT_TRUE(PhotoDateText(r, date));
  EXPECT_EQ(date, FileDateText(r.FileTime));
  // The comparison above would also hold if both texts were empty.
  EXPECT_FALSE(date.empty());
}

}  // namespace
}  // namespace brimvale
