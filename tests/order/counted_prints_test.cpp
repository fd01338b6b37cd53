// Prints kept in slots past the size table in force: every step that counts prints leaves
// them out alike, and the record keeps them.
#include "client/order/counted_prints.h"

#include <gtest/gtest.h>

#include "client/order/cart_steps.h"
#include "client/order/order_fields.h"
#include "client/order/order_options.h"
#include "client/order/order_workflow.h"
#include "order/order_fixture.h"
#include "support/scripted_asker.h"

namespace brimvale {
namespace {

using testing::BuiltInSizes;
using testing::ScriptedAsker;
using testing::TestCart;

// A restored cart under the eight-row table: a has 2 prints of 3.5x5 and 5 in slot 10,
// b only a print in slot 11 (paper-full), c one print of D4 (image-full).
class PastTableTest : public ::testing::Test {
 protected:
  PastTableTest() {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) cart.Add(name, 1600, 1200);
    cart[0].Quantity[0] = 2;
    cart[0].Quantity[9] = 5;
    cart[1].Quantity[10] = 1;
    cart[2].Quantity[1] = 1;
    cart[2].PaperType = kImageFullNoBorder;
    lists.Cart = cart.cart;
  }
  const SizeTable sizes = BuiltInSizes();
  TestCart cart{0};
  PhotoLists lists;
};

TEST_F(PastTableTest, TheRuleItself) {
  EXPECT_EQ(CountedPrints(cart[0], sizes), (SizeArray{2}));
  EXPECT_TRUE(HasCountedPrints(cart[0], sizes));
  EXPECT_FALSE(HasCountedPrints(cart[1], sizes));
  EXPECT_TRUE(HasPrintsPastTable(cart[1], sizes));
  EXPECT_FALSE(HasPrintsPastTable(cart[2], sizes));
  EXPECT_EQ(PrintsPastTable(cart[1], sizes), 1);
  EXPECT_EQ(PrintsPastTable(cart[2], sizes), 0);
  cart[2].Quantity[1] = -4;  // never counted as prints
  EXPECT_FALSE(HasCountedPrints(cart[2], sizes));
  // With the full table back the same slots count again.
  SizeTable twelve = sizes;
  twelve.resize(kSizeSlots, sizes[0]);
  EXPECT_EQ(CountedPrints(cart[0], twelve)[9], 5);
  EXPECT_FALSE(HasPrintsPastTable(cart[0], twelve));
}

TEST_F(PastTableTest, TotalsChecksConfirmationAndUploadLeaveThemOut) {
  OrderTotals totals;
  RecomputeTotals(lists.Cart, sizes, totals);
  EXPECT_EQ(totals.PrintCount, 3);
  EXPECT_EQ(totals.OrderPay, 2 * 200 + 250);

  // b has nothing that can be printed: the order check names it.
  ScriptedAsker asker;
  EXPECT_FALSE(CheckOrderQuantities(lists, totals.PrintCount, sizes, asker));
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].text.substr(asker.asked[0].text.find('\r')), "\rb.jpg");

  const OrderSummary summary = SummarizeOrder(lists.Cart, sizes);
  ASSERT_EQ(summary.rows.size(), 2u);
  EXPECT_EQ(summary.rows[0].sizeName + "=" + summary.rows[0].count, "3.5x5=2");
  EXPECT_EQ(summary.rows[1].sizeName + "=" + summary.rows[1].count, "D4=1");
  EXPECT_EQ(summary.totalText, "3장");
  // b's paper-full print past the table asks no paper-full question.
  EXPECT_FALSE(NeedsPaperFullWarning({lists.Cart[1], lists.Cart[2]}, sizes));

  EXPECT_EQ(BuildUploadList(lists.Cart, sizes), (PhotoList{lists.Cart[0], lists.Cart[2]}));
  const OrderFields f = BuildOrderFields(cart[0], sizes, PaperFinish::Glossy, "N1", {}, 1);
  EXPECT_EQ(f.sSize, "3.5x5^");
  EXPECT_EQ(f.sCnt, "2^");
  EXPECT_EQ(NamesWithPrintsPastTable(lists.Cart, sizes), "a.jpg,b.jpg");

  // Kept in the record for a table that has those sizes again.
  EXPECT_EQ(cart[0].Quantity[9], 5);
  EXPECT_EQ(cart[1].Quantity[10], 1);
}

}  // namespace
}  // namespace brimvale
