// The two marks of a card's size rows: which one a point hits, and what each tells.
#include "client/order/card_marks.h"

#include <gtest/gtest.h>

#include "order/order_fixture.h"

namespace brimvale {
namespace {

TEST(CardMarksTest, PointsOnAndBesideTheMarks) {
  struct Case {
    int x, y;
    CardMarkHit hit;
  } cases[] = {
      {200, 12, {CardMark::Grade, 0}},  // the X of the first row
      {217, 15, {CardMark::Crop, 0}},   // its crop mark
      {205, 41, {CardMark::Grade, 1}},  // second row, low in its region
      {218, 150, {CardMark::Crop, 7}},  // the last of eight rows
      {218, 170, {}},                   // below the last row: the paper-type box
      {190, 12, {}},                    // the quantity arrows are not a mark
      {200, 25, {}},                    // between two rows
      {200, 172, {}},                   // a ninth row that the table does not have
  };
  for (const Case& c : cases) EXPECT_EQ(CardMarkAt(c.x, c.y, 8), c.hit) << c.x << "," << c.y;
}

TEST(CardMarksTest, TipsSayTheGradeAndTheCut) {
  PhotoItem p;
  p.Width = 3000;
  p.Height = 2000;
  p.Quality = {0, 1, 2};
  const SizeTable sizes = testing::BuiltInSizes();
  EXPECT_EQ(CardMarkTip({CardMark::Grade, 0}, p, sizes[0]),
            "비권장(X): 이 사진을 3.5x5 사이즈로 인화시 인화품질이 만족스럽지 않을 수 있습니다.");
  EXPECT_NE(CardMarkTip({CardMark::Grade, 1}, p, sizes[1]).find("보통(△)"), std::string::npos);
  EXPECT_NE(CardMarkTip({CardMark::Grade, 2}, p, sizes[2]).find("권장(○)"), std::string::npos);
  // 3:2 on 5x7 is cut; image-full is never cut.
  EXPECT_NE(CardMarkTip({CardMark::Crop, 3}, p, sizes[3]).find("잘려서"), std::string::npos);
  p.PaperType = kImageFullNoBorder;
  EXPECT_EQ(CardMarkTip({CardMark::Crop, 3}, p, sizes[3]), "5x7 사이즈에 잘리지 않고 인화됩니다.");
  EXPECT_EQ(CardMarkTip({}, p, sizes[0]), "");
}

TEST(CardMarksTest, MeaningNamesTheSizeAndBothMarks) {
  PhotoItem p;
  p.Width = 3000;
  p.Height = 2000;
  p.Quality = {0, 1, 2, 2};
  const SizeTable sizes = testing::BuiltInSizes();
  EXPECT_EQ(CardMarksMeaning(p, sizes[0], 0), "3.5x5: 비권장(X), 일부 잘림");
  EXPECT_EQ(CardMarksMeaning(p, sizes[1], 1).substr(sizes[1].SizeName.size()),
            ": 보통(△), 일부 잘림");
  p.PaperType = kImageFullNoBorder;
  EXPECT_EQ(CardMarksMeaning(p, sizes[3], 3), "5x7: 권장(○), 잘리지 않음");
}

}  // namespace
}  // namespace brimvale
