// The shared sample photos against the facts recorded in their EXPECTED.tsv.
#include <gtest/gtest.h>

#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using Row = testing::ExpectedRow;

void CheckFolder(const std::string& folder) {
  auto dir = testing::SharedPhotosDir() / folder;
  std::vector<Row> rows = testing::ReadExpectedPhotos(dir / "EXPECTED.tsv");
  // Without this check a table with no rows would pass, as the loop would compare nothing.
  ASSERT_FALSE(rows.empty()) << dir;
  for (const Row& row : rows) {
    std::string file = (dir / row.at("file")).string();
    std::uint16_t w = 0, h = 0;
    std::string error;
    // A failed ASSERT leaves this function, so the remaining rows of the folder are not checked;
    // the EXPECTs below let the loop go on.
    ASSERT_TRUE(ProbeJpegSize(file, w, h, &error)) << error;
    EXPECT_EQ(ResolutionText(w, h), row.at("width") + "x" + row.at("height")) << row.at("file");

    TExif exif;
    bool ok = exif.LoadExif(file, &error);
    // Compared before the branch, so the date must match even for the file whose loading fails.
    EXPECT_EQ(exif.DateTimeOriginal, row.at("date_time_original")) << row.at("file");
    if (row.at("byte_order") == "none") {
      EXPECT_FALSE(exif.HasExif) << row.at("file");
      // A photo without EXIF is a successful load, not an error.
      EXPECT_TRUE(ok) << row.at("file") << ": " << error;
    } else {
      EXPECT_TRUE(exif.HasExif) << row.at("file");
      // Byte order texts other than "none" and "MM" count as little-endian here.
      EXPECT_EQ(exif.BigEndian, row.at("byte_order") == "MM") << row.at("file");
      // Only the file cut inside its EXIF block is an error.
      EXPECT_EQ(ok, row.at("file") != "truncated_in_app1.jpg") << row.at("file") << ": " << error;
    }
  }
}

TEST(ExpectedPhotos, RealCameraPhotos) {
  REQUIRE_SHARED_PHOTOS();
  CheckFolder("real");
}

TEST(ExpectedPhotos, EdgeCaseFiles) {
  REQUIRE_SHARED_PHOTOS();
  CheckFolder("edge");
}

}  // namespace
}  // namespace brimvale
