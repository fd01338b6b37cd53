/*
 * Checks the steps that lead to a stamp: the font size from the image width, the box from that
 * size and the text's byte length, and the date text from Exif or the file time.
 */
#include "client/editor/stamp_text.h"

#include <gtest/gtest.h>

#include "client/library/dos_date_time.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

TEST(StampText, FontSizeFollowsTheImageWidth) {
  // The results fit a divisor of 60 minus the setting: 3000 / (60 - 20) = 75.
  EXPECT_EQ(StampFontSize(3000, 20), 75);
  EXPECT_EQ(StampFontSize(3000, 10), 60);   // width / 50
  EXPECT_EQ(StampFontSize(3000, 50), 300);  // width / 10
  EXPECT_EQ(StampFontSize(300, 50), 30);
}

TEST(StampText, TheBoxSitsFlushInTheBottomRightCorner) {
  // Width is bytes times font size and height is twice the size: 10 bytes at 75 give 750 x 150, so
  // left is 3000 - 750 = 2250 and top is 2000 - 150 = 1850. Negative positions become 0.
  struct Case {
    int w, h;
    std::string text;
    int size;
    TextBox box;
  } cases[] = {
      {3000, 2000, "2008.11.03", 75, {2250, 1850, 750, 150}},
      {1000, 800, "가나다", 60, {640, 680, 360, 120}},    // 6 bytes
      {300, 200, "ABCDEFGHIJKL", 30, {0, 140, 360, 60}},  // never left of the image
      {300, 40, "AB", 30, {240, 0, 60, 60}},              // nor above it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceTextBox(c.w, c.h, c.text, c.size), c.box) << c.text;
  }
  // A Hangul syllable counts two bytes, not the three of UTF-8: 2 * 2 + 1 + 4 = 9.
  EXPECT_EQ(StampByteLength("사진 2008"), 9);
}

TEST(StampText, FileDateUsesDotsBetweenTheParts) {
  EXPECT_EQ(FileDateText(PackDosDateTime(DosDateTime{2009, 2, 14, 10, 30, 0})), "2009.02.14");
  // A packed time of zero means no date and gives no text.
  EXPECT_EQ(FileDateText(0), "");
}

TEST(StampText, PhotoDateComesFromExifElseFromTheFileDate) {
  REQUIRE_SHARED_PHOTOS();
  const auto real = testing::SharedPhotosDir() / "real";
  PhotoItem r;
  r.FullPath = (real / "35-empty.jpg").string();
  r.FileTime = PackDosDateTime(DosDateTime{2009, 2, 14, 0, 0, 0});
  std::string date;
  ASSERT_TRUE(PhotoDateText(r, date));
  EXPECT_EQ(date, "2005.07.19");
  r.FullPath = (real / "67-0_length_string.jpg").string();  // no capture date
  ASSERT_TRUE(PhotoDateText(r, date));
  EXPECT_EQ(date, "2009.02.14");
  // A missing capture date is still a success and clears the old text, so a caller must look at
  // the text as well as the result.
  ASSERT_TRUE(ExifDateText(r.FullPath, date));
  EXPECT_EQ(date, "");
}

}  // namespace
}  // namespace brimvale
