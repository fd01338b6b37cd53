/*
 * Runs the cart steps directly on the photo lists: moving the select box into the cart, emptying
 * the cart, and checking print counts before an order. The fixture's asker plays back the answers
 * queued in it and records each question, so a test can check both the outcome and the wording
 * shown.
 */
#include "client/order/cart_steps.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/step_fixture.h"

namespace brimvale {
namespace {

using CartStepsTest = testing::StepFixture;

// A photo with HasCard set is left out when it comes from the box, yet the box still ends up
// empty. The flag on a photo already in the cart does not remove it.
TEST_F(CartStepsTest, TransferAppendsBehindTheCartAndEmptiesTheBox) {
  PhotoItem* old = Photo("old.jpg");
  old->HasCard = true;
  lists_.Cart = {old};
  PhotoItem* a = Photo("a.jpg");
  PhotoItem* b = Photo("b.jpg");
  PhotoItem* carded = Photo("carded.jpg");
  carded->HasCard = true;
  lists_.SelectBox = {a, carded, b};
  TransferToCart(lists_);
  EXPECT_EQ(lists_.Cart, (PhotoList{old, a, b}));
  EXPECT_TRUE(lists_.SelectBox.empty());
}

// The two queued answers are used in turn: the first call is cancelled and must change nothing,
// the second goes through.
TEST_F(CartStepsTest, EmptyCartAsksAndClearsQuantitiesOnly) {
  PhotoItem* a = Photo("a.jpg");
  a->HasCard = true;
  a->CardIndex = 0;
  a->Quantity[0] = 3;
  a->CropLeft[0] = 17;
  a->PaperType = kImageFullBorder;
  lists_.Cart = {a};
  asker_.answers = {kResultCancel, kResultOk};
  EXPECT_FALSE(EmptyCart(lists_, asker_));
  EXPECT_EQ(lists_.Cart.size(), 1u);
  EXPECT_EQ(a->Quantity[0], 3);
  EXPECT_TRUE(EmptyCart(lists_, asker_));
  EXPECT_TRUE(lists_.Cart.empty());
  EXPECT_FALSE(a->HasCard);
  EXPECT_EQ(a->CardIndex, -1);
  EXPECT_EQ(a->Quantity[0], 0);
  EXPECT_EQ(a->CropLeft[0], 17);
  EXPECT_EQ(a->PaperType, kImageFullBorder);
  EXPECT_EQ(asker_.asked[0].caption, "사진인화");
  EXPECT_EQ(asker_.asked[0].text, "장바구니의 모든 이미지를 삭제하시겠습니까?");
  EXPECT_EQ(asker_.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
}

TEST_F(CartStepsTest, OrderQuantityChecks) {
  const SizeTable eight(8), ten(10);
  EXPECT_FALSE(CheckOrderQuantities(lists_, 0, eight, asker_));
  EXPECT_EQ(asker_.asked.back().text, "인화할 사진의 장수를 먼저 설정해주세요.");

  PhotoItem* a = Photo("a.jpg");
  PhotoItem* b = Photo("b.jpg");
  PhotoItem* c = Photo("c.jpg");
  a->Quantity[1] = 2;
  b->Quantity[0] = -4;  // negative entries do not count
  c->Quantity[9] = 5;   // beyond the table's eight sizes: not counted
  lists_.Cart = {a, b, c};
  // The total of 2 is above zero, so the check goes on to the photos themselves.
  EXPECT_FALSE(CheckOrderQuantities(lists_, 2, eight, asker_));
  EXPECT_EQ(asker_.asked.back().text,
            "수량입력이 안된 이미지가 있습니다.인화를 원치 않으시면 장바구니에서 삭제해주세요!\r"
            "b.jpg,c.jpg");
  EXPECT_EQ(asker_.asked.back().caption, "브림베일사진인화");
  // With ten sizes slot 9 counts, so the total is 2 + 5 = 7 and c passes.
  EXPECT_TRUE(CheckOrderQuantities(lists_, 7, ten, asker_) == false);  // b still has none
  b->Quantity[0] = 1;
  std::size_t before = asker_.asked.size();
  EXPECT_TRUE(CheckOrderQuantities(lists_, 8, ten, asker_));
  EXPECT_EQ(asker_.asked.size(), before);
}

}  // namespace
}  // namespace brimvale
