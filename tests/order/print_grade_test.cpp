#include "client/order/print_grade.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

PrintSize Row(int minWidth, int minHeight) {
  PrintSize row;
  row.MinWidth = minWidth;
  row.MinHeight = minHeight;
  return row;
}

TEST(GradeQuality, LongSideAgainstLongerMinimumShortAgainstShorter) {
  struct Case {
    int w, h, grade;
  } cases[] = {
      {2048, 1536, 2}, {2047, 1536, 1}, {1024, 767, 0},
      {1024, 768, 1},  {5000, 1535, 1}, {1536, 2048, 2},  // portrait: the same pixels turned
      {1023, 5000, 1},  // its short side serves the shorter minimum
      {767, 5000, 0},  {0, 0, 0},
  };
  // A row may name its minimums either way round: the lab turns the photo onto the paper.
  for (const PrintSize& row : {Row(1024, 768), Row(768, 1024)})
    for (const Case& c : cases)
      EXPECT_EQ(GradeQuality(c.w, c.h, row), c.grade) << c.w << "x" << c.h << " " << row.MinWidth;
}

TEST(GradeQuality, PortraitPhotoGradesAsTheSamePixelsStoredLandscape) {
  // A4 and 10x13 of the built-in table: a phone's portrait photo was marked lower than the
  // same photo stored landscape with an Orientation that turns it.
  const SizeTable sizes = {Row(1754, 1240), Row(2000, 1500)};
  const SizeArray portrait = GradeQualities(3024, 4032, sizes);
  const SizeArray landscape = GradeQualities(4032, 3024, sizes);
  EXPECT_EQ(portrait, landscape);
  EXPECT_EQ(portrait[0], 2);
  EXPECT_EQ(portrait[1], 2);
}

TEST(GradeQualities, EveryRowOfTheTableAndNoSlotPastIt) {
  const SizeTable sizes = {Row(640, 480), Row(1280, 960), Row(2048, 1536)};
  const SizeArray grades = GradeQualities(2048, 1536, sizes);
  EXPECT_EQ(grades[0], 2);
  EXPECT_EQ(grades[1], 1);
  EXPECT_EQ(grades[2], 1);
  for (int i = 3; i < kSizeSlots; ++i) EXPECT_EQ(grades[i], 0);
  // A table longer than the record's slots fills the slots there are.
  const SizeArray full = GradeQualities(100, 100, SizeTable(kSizeSlots + 1));
  for (int grade : full) EXPECT_EQ(grade, 2);
}

}  // namespace
}  // namespace brimvale
