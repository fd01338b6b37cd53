// The upload request's fields of one photo, and the order step's summary and upload list.
#include "client/order/order_fields.h"

#include <gtest/gtest.h>

#include "client/order/crop_math.h"
#include "client/order/order_workflow.h"
#include "order/order_fixture.h"

namespace brimvale {
namespace {

using testing::BuiltInSizes;
using testing::TestCart;

TEST(OrderFieldsTest, SizesCountsAndUnmovedCrops) {
  TestCart c(1, 1600, 1200);
  c[0].Quantity[0] = 2;
  c[0].Quantity[2] = 1;
  OrderFields f = BuildOrderFields(c[0], BuiltInSizes(), PaperFinish::Glossy, "", {}, 1);
  EXPECT_EQ(f.sOrderNo, "");
  EXPECT_EQ(f.sSize, "3.5x5^4x6^");
  EXPECT_EQ(f.sCnt, "2^1^");
  EXPECT_EQ(f.sTrimInfo, "null^null^");
  EXPECT_EQ(f.sLightType, "L");
  EXPECT_EQ(f.sFullType, "P");
  EXPECT_EQ(f.sBorderType, "M");
  EXPECT_EQ(f.sReviseType, "N");
  EXPECT_EQ(f.sDateType, "N");
  EXPECT_EQ(f.sFile, "p0.jpg");
  EXPECT_FALSE(f.Reduced);
  EXPECT_EQ(f.ResizePercent, 0);
}

TEST(OrderFieldsTest, OptionLetters) {
  TestCart c(1);
  c[0].Quantity[0] = 1;
  c[0].Revise = true;
  c[0].DateStamp = true;
  const char* full[] = {"P", "P", "I", "I"};
  const char* border[] = {"M", "B", "M", "B"};
  for (int t = 0; t < 4; ++t) {
    c[0].PaperType = t;
    OrderFields f = BuildOrderFields(c[0], BuiltInSizes(), PaperFinish::Matte, "A1", {}, 1);
    EXPECT_EQ(f.sFullType, full[t]);
    EXPECT_EQ(f.sBorderType, border[t]);
    EXPECT_EQ(f.sLightType, "N");
    EXPECT_EQ(f.sReviseType, "Y");
    EXPECT_EQ(f.sDateType, "Y");
    EXPECT_EQ(f.sOrderNo, "A1");
  }
}

TEST(OrderFieldsTest, CropOffsetsInPhotoPixels) {
  const SizeTable sizes = BuiltInSizes();
  TestCart c(1, 4000, 3000);  // preview 400 x 300
  PhotoItem& p = c[0];
  p.Quantity[1] = 1;
  p.CropSet[1] = 1;
  p.CropLeft[1] = 30;  // 300 pixels of the photo
  p.ScalePercent = 10;
  EXPECT_EQ(BuildOrderFields(p, sizes, PaperFinish::Glossy, "", {}, 1).sTrimInfo, "L_300^");
  // Reduced to half: L_150.
  OrderFields reduced = BuildOrderFields(p, sizes, PaperFinish::Glossy, "", {true, 50}, 1);
  EXPECT_EQ(reduced.sTrimInfo, "L_150^");
  EXPECT_TRUE(reduced.Reduced);
  EXPECT_EQ(reduced.ResizePercent, 50);

  // After a restart the thumbnail maker writes the thumbnail's scale into ScalePercent; the
  // offset must not follow it.
  p.ScalePercent = 2.5;
  EXPECT_EQ(BuildOrderFields(p, sizes, PaperFinish::Glossy, "", {}, 1).sTrimInfo, "L_300^");

  // A portrait photo cut on a 4x6 paper moves down: T_.
  TestCart t(1, 2000, 3000);  // preview 200 x 300: 10 photo pixels per preview pixel
  t[0].Quantity[2] = 1;
  t[0].CropSet[2] = 1;
  t[0].CropTop[2] = 1;
  t[0].CropLeft[2] = 9;
  EXPECT_EQ(BuildOrderFields(t[0], sizes, PaperFinish::Glossy, "", {}, 1).sTrimInfo, "T_10^");
}

TEST(OrderFieldsTest, OffsetsRoundHalfToEven) {
  // 3000 x 2000: preview 400 wide, 7.5 photo pixels per preview pixel.
  EXPECT_EQ(PreviewOffsetToPhoto(1, 3000, 2000), 8);   // 7.5 -> 8
  EXPECT_EQ(PreviewOffsetToPhoto(3, 3000, 2000), 22);  // 22.5 -> 22
  EXPECT_EQ(PreviewOffsetToPhoto(0, 3000, 2000), 0);
  TestCart c(1, 3000, 2000);
  c[0].Quantity[2] = 1;
  c[0].CropSet[2] = 1;
  c[0].CropLeft[2] = 3;  // 22 of the photo; x 67 / 100 = 14.74 -> 15
  EXPECT_EQ(CropEntry(c[0], 2, BuiltInSizes()[2], {true, 67}, 1), "L_15");
  c[0].Width = 0;  // never measured: no position can be sent
  EXPECT_EQ(CropEntry(c[0], 2, BuiltInSizes()[2], {}, 1), "null");
}

TEST(OrderFieldsTest, CropDirection) {
  // Landscape photo relatively wider than the paper, equal, narrower.
  EXPECT_EQ(CropDirection(3000, 2000, 1520, 1020), CropAxis::Horizontal);
  EXPECT_EQ(CropDirection(1520, 1020, 1520, 1020), CropAxis::Horizontal);  // tie
  EXPECT_EQ(CropDirection(2400, 2000, 1520, 1020), CropAxis::Vertical);
  // Portrait photo: the inverse comparison.
  EXPECT_EQ(CropDirection(2000, 2400, 1520, 1020), CropAxis::Horizontal);
  EXPECT_EQ(CropDirection(2000, 3200, 1520, 1020), CropAxis::Vertical);
  // Square: horizontal for any paper of quotient 1 or more.
  EXPECT_EQ(CropDirection(1000, 1000, 1520, 1020), CropAxis::Horizontal);
  EXPECT_EQ(CropDirection(1000, 1000, 1000, 1000), CropAxis::Horizontal);
}

TEST(OrderWorkflowTest, SummaryRowsAndTotal) {
  TestCart c(3);
  c[0].Quantity[0] = 3;
  c[1].Quantity[4] = 1000;
  c[2].Quantity[4] = 200;
  OrderSummary s = SummarizeOrder(c.cart, BuiltInSizes());
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].sizeName, "3.5x5");
  EXPECT_EQ(s.rows[0].count, "3");
  EXPECT_EQ(s.rows[1].sizeName, "8x10");
  EXPECT_EQ(s.rows[1].count, "1,200");
  EXPECT_EQ(s.totalText, "1,203장");
  EXPECT_TRUE(SummarizeOrder(TestCart(2).cart, BuiltInSizes()).rows.empty());
}

TEST(OrderWorkflowTest, PaperFullWarningAndUploadList) {
  TestCart c(3);
  c[1].Quantity[0] = 1;
  c[1].PaperType = 2;
  c[2].Quantity[2] = 1;
  c[2].PaperType = 3;
  const SizeTable sizes = BuiltInSizes();
  EXPECT_FALSE(NeedsPaperFullWarning(c.cart, sizes));
  c[0].Quantity[3] = 1;
  EXPECT_TRUE(NeedsPaperFullWarning(c.cart, sizes));
  EXPECT_EQ(BuildUploadList(c.cart, sizes), (PhotoList{c.cart[0], c.cart[1], c.cart[2]}));
  c[0].Quantity[3] = 0;
  EXPECT_EQ(BuildUploadList(c.cart, sizes), (PhotoList{c.cart[1], c.cart[2]}));
}

TEST(OrderFieldsTest, CropsChosenUprightAreSentInTheStoredGrid) {
  // A 3000 x 2000 stored photo on 5x7 (17.8 x 12.7). Shown upright as 3000 x 2000 (tags 1 to 4)
  // its preview is 400 x 267 with a 374 x 267 window that moves across; shown as 2000 x 3000
  // (tags 5 to 8) the preview is 200 x 300 with a 200 x 280 window that moves down. The window
  // sits 5 preview pixels from its near edge; the stored photo is cut across, so L_ is sent:
  // the window's left edge in the stored grid, at the upright preview's scale.
  const SizeTable sizes = BuiltInSizes();
  struct Case {
    int orientation;
    const char* sent;     // 5 or (400 - 5 - 374) = 21 preview pixels x 7.5; (5 or 15) x 10
    const char* reduced;  // the same x 67 / 100, halves to even
  } cases[] = {
      {1, "L_38^", "L_25^"},   {2, "L_158^", "L_106^"}, {3, "L_158^", "L_106^"},
      {4, "L_38^", "L_25^"},   {5, "L_50^", "L_34^"},   {6, "L_50^", "L_34^"},
      {7, "L_150^", "L_100^"}, {8, "L_150^", "L_100^"},
  };
  for (const Case& c : cases) {
    TestCart cart(1, 3000, 2000);
    PhotoItem& p = cart[0];
    p.Quantity[3] = 1;
    p.CropSet[3] = 1;
    (c.orientation >= 5 ? p.CropTop : p.CropLeft)[3] = 5;
    EXPECT_EQ(BuildOrderFields(p, sizes, PaperFinish::Glossy, "", {}, c.orientation).sTrimInfo,
              c.sent)
        << "orientation " << c.orientation;
    EXPECT_EQ(
        BuildOrderFields(p, sizes, PaperFinish::Glossy, "", {true, 67}, c.orientation).sTrimInfo,
        c.reduced)
        << "orientation " << c.orientation;
  }
  // A window that left the picture (a damaged cart) is kept at its edge, never negative.
  TestCart wild(1, 3000, 2000);
  wild[0].Quantity[3] = 1;
  wild[0].CropSet[3] = 1;
  wild[0].CropTop[3] = 90;
  EXPECT_EQ(BuildOrderFields(wild[0], sizes, PaperFinish::Glossy, "", {}, 8).sTrimInfo, "L_0^");
}

TEST(CropMath, TheWindowInTheStoredGrid) {
  const PixelSize preview{200, 300};
  const PixelRect window{0, 7, 200, 280};
  EXPECT_EQ(WindowInStoredGrid(window, preview, 1), window);
  EXPECT_EQ(WindowInStoredGrid(window, preview, 6), (PixelRect{7, 0, 280, 200}));
  EXPECT_EQ(WindowInStoredGrid(window, preview, 8), (PixelRect{13, 0, 280, 200}));
  EXPECT_EQ(WindowInStoredGrid(window, preview, 3), (PixelRect{0, 13, 200, 280}));
  EXPECT_EQ(WindowInStoredGrid(window, preview, 42), window) << "no valid tag: as stored";
}

}  // namespace
}  // namespace brimvale
