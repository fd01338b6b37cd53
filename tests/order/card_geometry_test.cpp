// Order cards: grid places, drawing places and the click regions.
#include "client/order/card_geometry.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(CardGeometryTest, GridPlaces) {
  const CardPoint expected[] = {{8, 0}, {246, 0}, {484, 0}, {722, 0}, {8, 208}};
  for (int m = 0; m < 5; ++m) EXPECT_EQ(CardOrigin(m, 8), expected[m]) << m;
  EXPECT_EQ(CardContentHeight(5, 8), 408);
  EXPECT_EQ(CardContentHeight(0, 8), 0);
  // Rows 208 apart: content rows 200..420 show the first two card rows only.
  EXPECT_EQ(CardsInRows(200, 220, 1000, 8).first, 0);
  EXPECT_EQ(CardsInRows(208, 200, 1000, 8).first, 4);
  EXPECT_EQ(CardsInRows(208, 200, 1000, 8).end, 8);
  EXPECT_EQ(CardsInRows(0, 600, 6, 8).end, 6);
  EXPECT_EQ(CardAt(8, 0, 5, 8), 0);
  EXPECT_EQ(CardAt(240, 10, 5, 8), -1);  // the gap
  EXPECT_EQ(CardAt(10, 210, 5, 8), 4);
  EXPECT_EQ(CardAt(250, 210, 5, 8), -1);  // after the last card
}

TEST(CardGeometryTest, MoreThanEightSizesMakeTheCardTaller) {
  EXPECT_EQ(CardHeight(8), 200);
  EXPECT_EQ(CardHeight(12), 273);
  EXPECT_LE(PaperBoxTop(12) + 17, CardHeight(12));
  EXPECT_EQ(CardOrigin(4, 12), (CardPoint{8, 281}));
}

TEST(CardGeometryTest, DrawingPlaces) {
  EXPECT_EQ(ThumbnailOrigin(100, 66), (CardPoint{10, 14}));
  EXPECT_EQ(ThumbnailOrigin(50, 75), (CardPoint{35, 10}));
  EXPECT_EQ(CardDeleteX(60), 15 + 60 + 20);
  EXPECT_EQ(PaperBoxTop(8) + 3, 173);  // the arrow's text line
  EXPECT_EQ(PaperPopupPoint(8), (CardPoint{120, 187}));

  auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
  int width = 0;
  EXPECT_EQ(ShortenCardName("short.jpg", measure, &width), "short.jpg");
  EXPECT_EQ(width, 63);
  EXPECT_EQ(ShortenCardName("a_rather_long_name.jpg", measure, &width), "a_rather_long..");
  EXPECT_EQ(width, 91);  // centred by the kept part
  // Korean names are cut by whole characters.
  auto perChar = [](const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 11;
  };
  EXPECT_EQ(ShortenCardName("가나다라마바사아자차.jpg", perChar, &width), "가나다라마바사아..");
  EXPECT_EQ(width, 88);
}

TEST(CardGeometryTest, CropMark) {
  EXPECT_FALSE(FitsWithoutCropping(0, 1520, 1020, 3000, 2000));  // 149 against 150
  EXPECT_TRUE(FitsWithoutCropping(1, 2540, 2030, 1250, 1000));   // 125 both
  EXPECT_TRUE(FitsWithoutCropping(1, 2540, 2030, 1000, 1250));   // portrait the same
  EXPECT_TRUE(FitsWithoutCropping(2, 1520, 1020, 3000, 2000));   // image-full never cuts
}

TEST(CardGeometryTest, ReleaseRegions) {
  const int del = CardDeleteX(60);  // 95
  struct Case {
    int x, y;
    CardHit hit;
  } cases[] = {
      {21, 131, {CardAction::Preview}},
      {20, 140, {}},  // on the border: nothing
      {99, 153, {CardAction::Preview}},
      {100, 140, {}},
      {del + 1, 111, {CardAction::Delete}},
      {del + 11, 111, {}},
      {30, 161, {CardAction::Revise}},
      {30, 180, {CardAction::DateStamp}},
      {187, 7, {CardAction::Increase, 0}},
      {187, 16, {CardAction::Decrease, 0}},
      {187, 147, {CardAction::Increase, 7}},
      {187, 156, {CardAction::Decrease, 7}},
      {183, 30, {CardAction::Increase, 1}},
      {184, 36, {CardAction::Decrease, 1}},
      {183, 36, {}},  // the down arrow is narrower than the up arrow
      {182, 30, {}},
      {187, 167, {}},  // a ninth row only exists in a larger table
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitCardOnRelease(c.x, c.y, del, 8), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(HitCardOnRelease(187, 167, del, 9), (CardHit{CardAction::Increase, 8}));

  EXPECT_TRUE(HitsPaperTypeArrow(210, 178, 8));
  EXPECT_FALSE(HitsPaperTypeArrow(210, 173, 8));
  EXPECT_FALSE(HitsPaperTypeArrow(210, 183, 8));
  EXPECT_FALSE(HitsPaperTypeArrow(207, 178, 8));
}

}  // namespace
}  // namespace brimvale
