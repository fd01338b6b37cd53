// Quantities, options and the running totals of the order screen.
#include "client/order/order_options.h"

#include <gtest/gtest.h>

#include "client/order/cart_steps.h"
#include "order/order_fixture.h"
#include "support/scripted_asker.h"

namespace brimvale {
namespace {

using testing::BuiltInSizes;
using testing::ScriptedAsker;
using testing::TestCart;

// gtest builds a fresh fixture for each test, so totals start at zero and no question carries
// over. The tests script only a first Cancel; once the answers run out they rely on the asker
// answering OK.
class OrderOptionsTest : public ::testing::Test {
 protected:
  SizeTable sizes = BuiltInSizes();
  OrderTotals totals;
  ScriptedAsker asker;
};

TEST_F(OrderOptionsTest, FirstPrintOfALowResolutionSizeAsksOnce) {
  TestCart c(1);
  // TestCart grades each size 2, so slot 2, the 4x6 row at 250, is the one that can raise the
  // question.
  c[0].Quality[2] = 0;
  asker.answers = {kResultCancel};
  EXPECT_FALSE(IncreaseQuantity(c[0], 2, sizes, totals, asker));
  EXPECT_EQ(c[0].Quantity[2], 0);
  EXPECT_EQ(totals.PrintCount, 0);
  ASSERT_EQ(asker.Texts(),
            (std::vector<std::string>{
                "사진인화장수설정|인화품질에 문제가 있습니다. 그래도 인화하시겠습니까?"}));
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Question);
  EXPECT_EQ(asker.asked[0].buttons, MessageButtons::OkCancel);

  // The refusal left the count at 0, so this is again a first print and the question comes back.
  // The scripted Cancel is used up, and the answer is now OK.
  EXPECT_TRUE(IncreaseQuantity(c[0], 2, sizes, totals, asker));  // OK
  EXPECT_EQ(c[0].Quantity[2], 1);
  EXPECT_EQ(totals.PrintCount, 1);
  EXPECT_EQ(totals.LowQualityCount, 1);
  EXPECT_EQ(totals.OrderPay, 250);
  // The count is already 1, so nothing is asked, yet the second print still adds one to
  // LowQualityCount and 250 to the pay.
  EXPECT_TRUE(IncreaseQuantity(c[0], 2, sizes, totals, asker));  // silently
  EXPECT_EQ(asker.asked.size(), 2u);
  EXPECT_EQ(totals.PrintCount, 2);
  EXPECT_EQ(totals.LowQualityCount, 2);
  EXPECT_EQ(totals.OrderPay, 500);

  // A good size never asks.
  EXPECT_TRUE(IncreaseQuantity(c[0], 0, sizes, totals, asker));
  EXPECT_EQ(asker.asked.size(), 2u);
  EXPECT_EQ(totals.LowQualityCount, 2);
  // 500 for the two 4x6 prints plus 200 for one 3.5x5.
  EXPECT_EQ(totals.OrderPay, 700);
}

TEST_F(OrderOptionsTest, DecreaseStopsAtZero) {
  TestCart c(1);
  // At zero neither the photo nor the totals may move; otherwise the screen would show negative
  // prints and pay.
  DecreaseQuantity(c[0], 1, sizes, totals);
  EXPECT_EQ(c[0].Quantity[1], 0);
  EXPECT_EQ(totals.PrintCount, 0);
  IncreaseQuantity(c[0], 1, sizes, totals, asker);
  DecreaseQuantity(c[0], 1, sizes, totals);
  EXPECT_EQ(c[0].Quantity[1], 0);
  EXPECT_EQ(totals.PrintCount, 0);
  EXPECT_EQ(totals.OrderPay, 0);
}

TEST_F(OrderOptionsTest, BulkQuantityReplacesEveryPhotosCount) {
  TestCart c(3);
  c[0].Quantity[1] = 2;
  c[2].Quality[1] = 0;
  c[2].Quantity[1] = 1;
  // The quantities above were written straight into the records, so the totals must be rebuilt
  // before a call that adjusts them by differences.
  RecomputeTotals(c.cart, sizes, totals);
  EXPECT_EQ(totals.PrintCount, 3);
  EXPECT_TRUE(SetQuantityForAll(c.cart, 1, 4, sizes, totals));
  for (PhotoItem* p : c.cart) EXPECT_EQ(p->Quantity[1], 4);
  // The old 2 + 0 + 1 prints go out and 3 photos x 4 come in, which leaves 12. Of these, 4 are low
  // quality, as only c[2] is graded 0 in this size.
  EXPECT_EQ(totals.PrintCount, 3 + 12 - 3);
  EXPECT_EQ(totals.LowQualityCount, 4);
  EXPECT_EQ(totals.OrderPay, 12 * 250);
  EXPECT_TRUE(asker.asked.empty());

  // A negative value is refused; the editor's return to 0 then clears the size.
  EXPECT_FALSE(SetQuantityForAll(c.cart, 1, -3, sizes, totals));
  // A refused value leaves the earlier 4 in place, so the next call has real prints to clear.
  EXPECT_EQ(c[0].Quantity[1], 4);
  EXPECT_TRUE(SetQuantityForAll(c.cart, 1, 0, sizes, totals));
  for (PhotoItem* p : c.cart) EXPECT_EQ(p->Quantity[1], 0);
  EXPECT_EQ(totals.PrintCount, 0);
  EXPECT_EQ(totals.LowQualityCount, 0);
  EXPECT_EQ(totals.OrderPay, 0);
}

TEST_F(OrderOptionsTest, RemovingAPhotoTakesItsPrintsOut) {
  TestCart c(2);
  c[0].Quantity[0] = 2;
  c[0].Quality[4] = 0;
  c[0].Quantity[4] = 1;
  c[1].Quantity[0] = 5;
  RecomputeTotals(c.cart, sizes, totals);
  // RemoveFromTotals changes totals in place, so the state before it is copied for the comparison.
  const OrderTotals before = totals;
  RemoveFromTotals(c[0], sizes, totals);
  EXPECT_EQ(totals.PrintCount, before.PrintCount - 3);
  EXPECT_EQ(totals.LowQualityCount, before.LowQualityCount - 1);
  // Only c[0]'s share leaves: two 3.5x5 at 200 and one 8x10 at 2000. The pay falls from 3400 to
  // 1000, which is c[1]'s five small prints.
  EXPECT_EQ(totals.OrderPay, before.OrderPay - 2 * 200 - 2000);
}

TEST_F(OrderOptionsTest, RestoredQuantitiesShowTheirTotalsAtOnce) {
  TestCart c(2);
  // The slots not named here become 0, so this is one 3.5x5 and three 4x6.
  c[0].Quantity = {1, 0, 3};
  c[1].Quality[2] = 0;
  c[1].Quantity[2] = 2;
  c[1].Quantity[11] = 9;  // past the table: not counted
  RecomputeTotals(c.cart, sizes, totals);
  // 1 + 3 from the first photo and 2 from the second; the 9 in slot 11 has no row in the eight-row
  // table and so no price.
  EXPECT_EQ(totals.PrintCount, 6);
  EXPECT_EQ(totals.LowQualityCount, 2);
  EXPECT_EQ(totals.OrderPay, 200 + 5 * 250);
  TotalsTexts t = ShowTotals(totals);
  EXPECT_EQ(t.lowQuality, "2");
  EXPECT_EQ(t.pay, "1,450");
  totals.OrderPay = 12345;
  EXPECT_EQ(ShowTotals(totals).pay, "12,345");
}

TEST_F(OrderOptionsTest, ResetClearsQuantitiesAndCropsButKeepsOptions) {
  TestCart c(2);
  c[0].Quantity[3] = 2;
  c[0].CropSet[3] = 1;
  c[0].CropLeft[3] = 7;
  // Slot 11 lies past the built-in table, so the reset must clear the whole array and not just the
  // slots that have a row.
  c[0].DragX[11] = 4;
  c[0].PaperType = 3;
  c[0].Revise = true;
  c[1].DateStamp = true;
  RecomputeTotals(c.cart, sizes, totals);
  asker.answers = {kResultCancel};
  // On Cancel the function returns before it touches the photos or the totals.
  EXPECT_FALSE(ResetOrder(c.cart, totals, asker));
  EXPECT_EQ(c[0].Quantity[3], 2);
  EXPECT_EQ(asker.Texts()[0], "초기화|모든 옵션 및 수량을 초기화하시겠습니까?");
  EXPECT_EQ(asker.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
  EXPECT_TRUE(ResetOrder(c.cart, totals, asker));
  EXPECT_EQ(c[0].Quantity, SizeArray{});
  EXPECT_EQ(c[0].CropSet, SizeArray{});
  EXPECT_EQ(c[0].CropLeft, SizeArray{});
  EXPECT_EQ(c[0].DragX, SizeArray{});
  EXPECT_EQ(c[0].PaperType, 3);
  EXPECT_TRUE(c[0].Revise);
  EXPECT_TRUE(c[1].DateStamp);
  EXPECT_EQ(totals.PrintCount, 0);
  EXPECT_EQ(totals.OrderPay, 0);
}

TEST_F(OrderOptionsTest, PaperTypesFromTheRadioPairsAndBrightness) {
  // The first flag counts 2 and the second 1, so the four pairs give 0 to 3 with no overlap.
  EXPECT_EQ(PaperTypeFromRadios(false, false), 0);
  EXPECT_EQ(PaperTypeFromRadios(false, true), 1);
  EXPECT_EQ(PaperTypeFromRadios(true, false), 2);
  EXPECT_EQ(PaperTypeFromRadios(true, true), 3);

  TestCart c(2);
  SetPaperTypeForAll(c.cart, PaperTypeFromRadios(true, true));
  EXPECT_EQ(c[0].PaperType, 3);
  EXPECT_EQ(c[1].PaperType, 3);
  // The bulk call writes to the photos then in the cart and leaves no default behind. The
  // reference stays valid as the cart grows, because each photo has its own allocation.
  PhotoItem& later = c.Add("later.jpg", 10, 10);  // joins afterwards: keeps its own
  EXPECT_EQ(later.PaperType, 0);
  SetPaperType(c[0], 1);
  EXPECT_EQ(c[0].PaperType, 1);

  SetReviseForAll(c.cart, true, asker);
  EXPECT_TRUE(c[1].Revise);
  // Two photos were switched on but there is one notice, so it belongs to the call and not to each
  // photo. Switching off adds none.
  ASSERT_EQ(asker.Texts(),
            std::vector<std::string>{"사진인화|어두운 이미지가 밝게 보정되어 인화됩니다."});
  SetReviseForAll(c.cart, false, asker);
  EXPECT_FALSE(c[1].Revise);
  EXPECT_EQ(asker.asked.size(), 1u);

  ToggleRevise(c[0], asker);  // on: tells
  EXPECT_EQ(asker.asked.size(), 2u);
  ToggleRevise(c[0], asker);  // off: silent
  EXPECT_EQ(asker.asked.size(), 2u);
  EXPECT_FALSE(c[0].Revise);
  ToggleDateStamp(c[0]);
  EXPECT_TRUE(c[0].DateStamp);
}

}  // namespace
}  // namespace brimvale

namespace brimvale {
namespace {

TEST(RemoveFromCartTest, AsksThenTakesThePhotoAndItsPrintsOut) {
  testing::TestCart c(4);
  PhotoLists lists;
  // This copies the pointers only. c still owns the photos, so c.cart keeps the old order for the
  // comparison below, and c[1] can be read after its removal.
  lists.Cart = c.cart;
  for (PhotoItem* p : lists.Cart) p->HasCard = true;
  c[1].Quantity[0] = 2;
  const SizeTable sizes = testing::BuiltInSizes();
  OrderTotals totals;
  RecomputeTotals(lists.Cart, sizes, totals);
  testing::ScriptedAsker asker;
  asker.answers = {kResultCancel};
  EXPECT_FALSE(RemoveFromCart(lists, 1, sizes, totals, asker));
  EXPECT_EQ(lists.Cart.size(), 4u);
  EXPECT_EQ(asker.Texts()[0], "브림베일사진인화|해당 이미지를 삭제하시겠습니까?");
  EXPECT_EQ(asker.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
  EXPECT_TRUE(RemoveFromCart(lists, 1, sizes, totals, asker));
  EXPECT_EQ(lists.Cart, (PhotoList{c.cart[0], c.cart[2], c.cart[3]}));
  EXPECT_FALSE(c[1].HasCard);
  EXPECT_EQ(c[1].CardIndex, -1);
  EXPECT_EQ(c[1].Quantity[0], 2);  // kept until it is picked again
  // c[1] held the only prints, so taking it out brings the count from 2 to 0 even though its own
  // Quantity is kept.
  EXPECT_EQ(totals.PrintCount, 0);
  // Three photos are left, so index 7 is out of range. The asker would answer OK here, so the
  // false comes from the index.
  EXPECT_FALSE(RemoveFromCart(lists, 7, sizes, totals, asker));
}

}  // namespace
}  // namespace brimvale
