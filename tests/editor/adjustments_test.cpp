/*
 * Checks the editor's pixel operations on small pictures whose results can be worked out by hand.
 * Solid pictures test the colour arithmetic, numbered ones show where a pixel went. RotateImage
 * writes to a separate destination; the other operations change their picture in place, Sharpen
 * and GaussianBlur with a scratch image passed in by the caller.
 */
#include "client/editor/adjustments.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editor/editor_fixture.h"

namespace brimvale {
namespace {

using testing::NumberedImage;
using testing::SamePixels;
using testing::SolidImage;

// Three bytes a pixel, in the order red, green, blue, so this holds for 24-bit pictures only.
const std::uint8_t* Px(const Image& im, int x, int y) { return im.Row(y) + 3 * x; }

TEST(Adjustments, GreyUsesTheWeightedSumWithIntegerDivision) {
  Image im = SolidImage(2, 1, 100, 150, 200);
  ToGrey(im);
  // (21*100 + 71*150 + 8*200) / 100 = 143.5 -> 143
  EXPECT_EQ(Px(im, 1, 0)[0], 143);
  EXPECT_EQ(Px(im, 1, 0)[1], 143);
  EXPECT_EQ(Px(im, 1, 0)[2], 143);
}

TEST(Adjustments, AddClampsEachColour) {
  Image im = SolidImage(1, 1, 250, 10, 128);
  // Without the clamp a byte would wrap: 250 + 10 = 260 would be stored as 4, and 10 - 20 as 246.
  AddRgb(im, 10, -20, 5);
  EXPECT_EQ(Px(im, 0, 0)[0], 255);
  EXPECT_EQ(Px(im, 0, 0)[1], 0);
  EXPECT_EQ(Px(im, 0, 0)[2], 133);
}

TEST(Adjustments, PositiveAnglesTurnCounterClockwise) {
  const Image src = NumberedImage(3, 2);
  Image ccw, cw, half;
  RotateImage(src, 90, ccw);
  RotateImage(src, -90, cw);
  RotateImage(src, -180, half);
  ASSERT_EQ(ccw.width, 2);
  ASSERT_EQ(ccw.height, 3);
  // The top-right corner comes to the top-left when turning counter-clockwise.
  EXPECT_EQ(0, std::memcmp(Px(ccw, 0, 0), Px(src, 2, 0), 3));
  EXPECT_EQ(0, std::memcmp(Px(ccw, 0, 2), Px(src, 0, 0), 3));
  // Clockwise: the bottom-left corner comes to the top-left.
  EXPECT_EQ(0, std::memcmp(Px(cw, 0, 0), Px(src, 0, 1), 3));
  EXPECT_EQ(0, std::memcmp(Px(half, 0, 0), Px(src, 2, 1), 3));
}

TEST(Adjustments, TurnsAndMirrorsGiveBackTheSamePixels) {
  const Image src = NumberedImage(37, 23);
  Image a, b;
  RotateImage(src, 90, a);
  RotateImage(a, -90, b);
  EXPECT_TRUE(SamePixels(b, src));
  // a still holds the 23 x 37 quarter turn here, so the destination has to take a new size on
  // reuse.
  RotateImage(src, -180, a);
  RotateImage(a, -180, b);
  EXPECT_TRUE(SamePixels(b, src));
  Image f = src;
  FlipHorizontal(f);
  EXPECT_EQ(0, std::memcmp(Px(f, 0, 5), Px(src, 36, 5), 3));
  FlipHorizontal(f);
  FlipVertical(f);
  EXPECT_EQ(0, std::memcmp(Px(f, 4, 0), Px(src, 4, 22), 3));
  FlipVertical(f);
  EXPECT_TRUE(SamePixels(f, src));
}

TEST(Adjustments, SharpenPushesAwayFromTheNeighbourMean) {
  Image im = SolidImage(5, 5, 50, 50, 50);
  im.Row(2)[3 * 2] = 100;  // one brighter red value in the middle
  Image scratch;
  Sharpen(im, 1, scratch);
  EXPECT_EQ(Px(im, 2, 2)[0], 105);  // 100 + (100 - 50) / 10
  // Seven neighbours at 50 and one at 100 give the mean (350 + 100) / 8 = 56.25.
  EXPECT_EQ(Px(im, 1, 2)[0], 49);   // 50 + (50 - 56.25) / 10 = 49.375
  EXPECT_EQ(Px(im, 0, 0)[0], 50);   // no bright neighbour
  EXPECT_EQ(Px(im, 2, 2)[1], 50);   // other colours untouched
  Image flat = SolidImage(4, 3, 70, 80, 90), copy = flat;
  Sharpen(flat, 5, scratch);
  EXPECT_TRUE(SamePixels(flat, copy));
}

TEST(Adjustments, BlurSpreadsSymmetricallyAndKeepsFlatAreas) {
  Image im = SolidImage(21, 21, 0, 0, 0);
  im.Row(10)[3 * 10] = 255;
  Image scratch;
  GaussianBlur(im, 1.0, scratch);
  const int centre = Px(im, 10, 10)[0];
  EXPECT_LT(centre, 255);
  EXPECT_GT(centre, 0);
  EXPECT_EQ(Px(im, 9, 10)[0], Px(im, 11, 10)[0]);
  EXPECT_EQ(Px(im, 10, 9)[0], Px(im, 9, 10)[0]);
  EXPECT_GT(Px(im, 9, 10)[0], Px(im, 8, 10)[0]);
  EXPECT_EQ(Px(im, 0, 0)[0], 0);
  // The blur weights must add up to one and rounding must not drift, or a flat area would change
  // its level.
  Image flat = SolidImage(9, 7, 30, 140, 220), copy = flat;
  GaussianBlur(flat, 1.5, scratch);
  EXPECT_TRUE(SamePixels(flat, copy));
}

TEST(Adjustments, RedEyeReducesDominantRedOnlyInsideTheEllipse) {
  Image im = SolidImage(10, 10, 200, 40, 40);
  im.Row(5)[3 * 6 + 1] = 200;  // a yellowish pixel: red does not dominate green
  RemoveRedEye(im, PixelRect{2, 2, 6, 6});
  EXPECT_EQ(Px(im, 5, 5)[0], 40);
  EXPECT_EQ(Px(im, 6, 5)[0], 200);
  EXPECT_EQ(Px(im, 2, 2)[0], 200);  // corner of the box lies outside the ellipse
  EXPECT_EQ(Px(im, 0, 0)[0], 200);
  Image whole = SolidImage(4, 4, 200, 40, 40);
  // An empty rectangle means the whole picture, with no ellipse: even the corner pixel drops from
  // 200 to 40.
  RemoveRedEye(whole, PixelRect{});
  EXPECT_EQ(Px(whole, 0, 0)[0], 40);
}

}  // namespace
}  // namespace brimvale
