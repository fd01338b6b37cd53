// The crop preview's arithmetic with the examples it is built for.
#include "client/order/crop_math.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

struct PreviewCase {
  int w, h;
  PixelSize preview;
  double scale;
  int top, left;
  int long100, short100;
  PixelRect window;
};

TEST(CropMathTest, PreviewAndCentredWindow) {
  const PreviewCase cases[] = {
      {3000, 2000, {400, 267}, 400.0 / 3000 * 100, 16, 0, 1520, 1020, {1, 0, 398, 267}},
      {2000, 3000, {200, 300}, 10.0, 0, 100, 1520, 1020, {0, 1, 200, 298}},
      // 12.5 goes to the even neighbour.
      {3264, 2448, {400, 300}, 400.0 / 3264 * 100, 0, 0, 2540, 2030, {12, 0, 375, 300}},
      {1000, 1000, {300, 300}, 30.0, 0, 50, 1520, 1020, {50, 0, 201, 300}},  // 49.5 -> 50
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const PixelSize p = PreviewSize(c.w, c.h);
    EXPECT_EQ(p, c.preview);
    EXPECT_DOUBLE_EQ(PreviewScalePercent(c.w, p.width), c.scale);
    EXPECT_EQ(PreviewTopFor(p.height), c.top);
    EXPECT_EQ(PreviewLeftFor(p.width), c.left);
    EXPECT_EQ(
        CentredCropWindow(p.width, p.height, LayPaper(p.width, p.height, c.long100, c.short100)),
        c.window);
  }
  EXPECT_NEAR(PreviewScalePercent(3000, 400), 13.3333, 1e-4);
}

TEST(CropMathTest, PaperRunsLikeThePicture) {
  EXPECT_EQ(LayPaper(400, 267, 1520, 1020).across, 1520);
  EXPECT_EQ(LayPaper(200, 300, 1520, 1020).across, 1020);
  EXPECT_EQ(LayPaper(300, 300, 1520, 1020).down, 1520);  // square: long side down
}

TEST(CropMathTest, DragStopsAtAnEdge) {
  const PixelRect w{5, 0, 375, 300};
  struct Case {
    int dx, dy;
    PixelRect to;
  };
  const Case cases[] = {
      {-5, 0, {0, 0, 375, 300}},      // to the edge
      {-10, 0, {0, 0, 375, 300}},     // past it: at the edge, not short of it
      {-500, 0, {0, 0, 375, 300}},    // a fast drag far past it
      {3, 1, {8, 0, 375, 300}},       // slides along an edge with no room across
      {20, 0, {25, 0, 375, 300}},     // to the other edge
      {21, -9, {25, 0, 375, 300}},    // past it
      {900, 900, {25, 0, 375, 300}},  // far past both
  };
  for (const Case& c : cases)
    EXPECT_EQ(DragCropWindow(w, c.dx, c.dy, 400, 300), c.to) << c.dx << "," << c.dy;
  EXPECT_EQ(DragCropWindow({10, 20, 100, 50}, -40, 100, 400, 300), (PixelRect{0, 120, 100, 50}));

  // Over the window only strictly inside it, offsets added.
  const PixelRect on{1, 0, 398, 267};
  EXPECT_TRUE(PointerOverWindow(2, 17, 0, 16, on));
  EXPECT_FALSE(PointerOverWindow(1, 17, 0, 16, on));
  EXPECT_FALSE(PointerOverWindow(200, 16, 0, 16, on));
  EXPECT_FALSE(PointerOverWindow(399, 100, 0, 16, on));
}

TEST(CropMathTest, ImageFullPaperAndFit) {
  // 4x6 across for a landscape photo: 300 high would be 447 wide, so 400 x 268.
  const PixelSize paper = PaperPictureSize(LayPaper(3000, 2000, 1520, 1020));
  EXPECT_EQ(paper, (PixelSize{400, 268}));
  EXPECT_EQ(FitPhotoIntoPaper(3000, 2000, paper), (PixelRect{0, 0, 400, 267}));
  const PixelSize tall = PaperPictureSize(LayPaper(2000, 3000, 1520, 1020));
  EXPECT_EQ(tall, (PixelSize{201, 300}));
  EXPECT_EQ(FitPhotoIntoPaper(2000, 3000, tall), (PixelRect{0, 0, 200, 300}));
  // Square photo on a portrait paper: fits the width, centred down.
  EXPECT_EQ(FitPhotoIntoPaper(1000, 1000, tall), (PixelRect{0, 50, 201, 201}));
}

TEST(CropMathTest, InitialRowAndLabelWidth) {
  SizeArray q{};
  EXPECT_EQ(InitialPreviewRow(q, 8), -1);
  q[1] = 2;
  q[4] = 1;
  EXPECT_EQ(InitialPreviewRow(q, 8), 4);
  q[10] = 3;  // the eleventh size is not offered
  EXPECT_EQ(InitialPreviewRow(q, 12), 4);
  EXPECT_EQ(InitialPreviewRow(q, 3), 1);
  EXPECT_EQ(SizeLabelWidth(5), 30);
  EXPECT_EQ(SizeLabelWidth(4), 25);
  EXPECT_EQ(SizeLabelWidth(3), 20);
  EXPECT_EQ(SizeLabelWidth(2), 17);
}

}  // namespace
}  // namespace brimvale
