// The lab's JPEG copy of a photo carries the photo's EXIF: the capture date the lab prints with
// "날짜넣기", Orientation 1 for its upright pixels, its own size, no stale embedded thumbnail.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "client/imaging/jpeg_codec.h"
#include "client/imaging/orient_image.h"
#include "client/upload/lab_copy.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

// Writes the same small picture as HEIC, AVIF, PNG and sideways JPEG, each with one capture date,
// and runs PrepareLabCopy on each file twice, without a percentage and with 50. The EXIF read back
// from the copy must equal the upright block built for the size that copy decodes to. The writers
// in the table capture the test's locals by reference, so they are called only within it.
const char kDate[] = "2011:12:24 20:15:00";

TEST(LabCopyExif, EveryKindCarriesTheDateUprightAtTheCopysSize) {
  testing::TempDir dir;
  const Image stored = testing::QuadrantPicture(64, 48);
  const auto block = [&](int orientation) {
    return testing::CameraExifBlock(orientation, kDate, stored.width, stored.height);
  };
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> write;
  };
  const Case cases[] = {
      {"IMG_1.HEIC",
       [&](const std::string& p) {
         return testing::WriteHeif(p, stored,
                                   {.orientation = 6, .exifOrientation = 6, .exifDate = kDate});
       }},
      {"IMG_2.avif",
       [&](const std::string& p) {
         return testing::WriteHeif(p, stored,
                                   {.avif = true, .exifOrientation = 1, .exifDate = kDate});
       }},
      {"scan.PNG",
       [&](const std::string& p) {
         return testing::WritePngWithProfile(p, stored, testing::Gamut::kProPhoto, block(1));
       }},
      // A wide-gamut JPEG stored sideways: its own block, turned upright with the pixels.
      {"DSC_1.jpg",
       [&](const std::string& p) {
         Image sideways;
         // Orientation 8 here undoes the 6 tagged below: 64 x 48 is stored as 48 x 64, and a
         // reader applying 6 gets the upright picture back.
         OrientImage(stored, 8, sideways);
         // An APP1 payload names itself with "Exif" and two zero bytes before the TIFF data;
         // without them readers would not take the segment for EXIF.
         std::vector<std::uint8_t> app1{'E', 'x', 'i', 'f', 0, 0};
         const std::vector<std::uint8_t> tiff =
             testing::CameraExifBlock(6, kDate, sideways.width, sideways.height);
         app1.insert(app1.end(), tiff.begin(), tiff.end());
         std::FILE* f = std::fopen(p.c_str(), "wb");
         JpegEncoder enc;
         // The marker goes in after Begin and before the first row, since JPEG metadata segments
         // precede the scan data.
         bool ok = f && enc.Begin(f, sideways.width, sideways.height, 95) &&
                   enc.WriteMarker(0xE1, app1.data(), app1.size());
         for (int y = 0; ok && y < sideways.height; ++y) {
           const std::uint8_t* row = sideways.Row(y);
           ok = enc.WriteRows(&row, 1);
         }
         ok = ok && enc.Finish();
         // fclose stands before ok so that the file is closed even when encoding failed.
         return f && std::fclose(f) == 0 && ok;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    ASSERT_TRUE(c.write(path));
    for (const std::optional<std::int32_t> percent : {std::optional<std::int32_t>{}, {50}}) {
      const std::string out = (dir / "out").string();
      std::filesystem::create_directories(out);
      std::string copy, error;
      ASSERT_TRUE(PrepareLabCopy(path, c.name, percent, out, copy, &error)) << error;
      Image picture;
      ASSERT_TRUE(DecodeJpegFile(copy, 0, 0, picture));
      EXPECT_EQ(testing::ReadCarriedExif(copy),
                testing::UprightCarriedExif(kDate, picture.width, picture.height));
      // The second round starts without the first round's copy.
      std::filesystem::remove_all(out);
    }
  }
}

}  // namespace
}  // namespace brimvale
