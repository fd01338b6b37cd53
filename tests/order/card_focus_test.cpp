// Which card part a click puts the keyboard on.
#include "client/order/card_focus.h"

#include <gtest/gtest.h>

#include "client/order/card_geometry.h"

namespace brimvale {
namespace {

TEST(CardFocusTest, ClickedPartTakesTheKeyboard) {
  constexpr int T = kCardThumbBox;
  constexpr int kDeleteX = 95;
  struct Case {
    int x, y;
    std::optional<CardFocus> part;
  };
  const Case cases[] = {
      {T + 60, 10, CardFocus{3, CardPart::Quantity, 0}},
      {T + 60, kCardRowPitch * 5 + 15, CardFocus{3, CardPart::Quantity, 5}},  // A4's box
      {T + 87, kCardRowPitch * 7 + 10, CardFocus{3, CardPart::Quantity, 7}},  // its up arrow
      {T + 87, kCardRowPitch * 7 + 20, CardFocus{3, CardPart::Quantity, 7}},  // its down arrow
      {T + 60, PaperBoxTop(8) + 5, CardFocus{3, CardPart::PaperType, 0}},
      {50, 165, CardFocus{3, CardPart::Revise, 0}},
      {50, 140, CardFocus{3, CardPart::Preview, 0}},
      {kDeleteX + 5, 115, CardFocus{3, CardPart::Delete, 0}},
      {50, 40, std::nullopt},      // the thumbnail
      {T + 20, 10, std::nullopt},  // the size's name
  };
  for (const Case& c : cases)
    EXPECT_EQ(CardPartAtPoint(3, c.x, c.y, 8, kDeleteX), c.part) << c.x << "," << c.y;
  // Rows past the table have no box.
  EXPECT_EQ(CardPartAtPoint(0, T + 60, kCardRowPitch * 9 + 15, 8, kDeleteX), std::nullopt);
}

}  // namespace
}  // namespace brimvale
