/*
 * Works out where pictures, papers and crop windows go, in whole pixels and without shared state.
 * Sizes are fitted along one side first and refitted along the other if they overflow. A crop
 * typically passes from LayPaper through CentredCropWindow to DragCropWindow, all in preview
 * coordinates, and WindowInStoredGrid then turns it to match the stored picture. Sizes that are
 * zero or negative get a fallback, so they are not used as divisors.
 */
#include "client/order/crop_math.h"

#include <algorithm>

#include "client/metadata/orientation.h"
#include "common/rounding.h"

namespace brimvale {

PixelSize PreviewSize(int photoWidth, int photoHeight) {
  if (photoWidth <= 0 || photoHeight <= 0) return {};
  PixelSize s{MulDiv(kImageBoxHeight, photoWidth, photoHeight), kImageBoxHeight};
  // A negative width from MulDiv is also sent to the fit by width.
  if (s.width > kImageBoxWidth || s.width < 0)
    s = {kImageBoxWidth, MulDiv(kImageBoxWidth, photoHeight, photoWidth)};
  // A very long, thin photo can round to 0 on its short side; one pixel keeps the preview from
  // vanishing.
  s.width = std::max(s.width, 1);
  s.height = std::max(s.height, 1);
  return s;
}

double PreviewScalePercent(int photoWidth, int previewWidth) {
  return photoWidth > 0 ? static_cast<double>(previewWidth) / photoWidth * 100.0 : 0.0;
}

int PreviewTopFor(int previewHeight) { return (kImageBoxHeight - previewHeight) / 2; }
int PreviewLeftFor(int previewWidth) { return (kImageBoxWidth - previewWidth) / 2; }

PaperLayout LayPaper(int pictureWidth, int pictureHeight, int long100, int short100) {
  // The comparison is strict, so a square picture gets the upright paper, with its short side
  // across.
  if (pictureWidth > pictureHeight) return {long100, short100};
  return {short100, long100};
}

PixelSize CropWindowSize(int w, int h, PaperLayout paper) {
  if (paper.across <= 0 || paper.down <= 0) return {w, h};
  // Gives the largest window of the paper's shape inside the picture. For a 300 x 200 picture and
  // paper 3 across by 4 down, full width would need height 400, so the window becomes 150 x 200.
  PixelSize s{w, MulDiv(w, paper.down, paper.across)};
  if (s.height > h) s = {MulDiv(h, paper.across, paper.down), h};
  return s;
}

PixelRect CentredCropWindow(int w, int h, PaperLayout paper) {
  PixelSize s = CropWindowSize(w, h, paper);
  return {static_cast<int>(DivRoundHalfEven(w - s.width, 2)),
          static_cast<int>(DivRoundHalfEven(h - s.height, 2)), s.width, s.height};
}

PixelRect DragCropWindow(const PixelRect& window, int dx, int dy, int w, int h) {
  auto stop = [](int at, int delta, int side, int room) {
    // A window 150 wide at 75 in a picture 300 wide, dragged by 100, stops at 150. The inner max
    // keeps the upper limit from dropping below 0, where clamp would be undefined.
    return std::clamp(at + delta, 0, std::max(0, room - side));
  };
  PixelRect moved = window;
  moved.left = stop(window.left, dx, window.width, w);
  moved.top = stop(window.top, dy, window.height, h);
  return moved;
}

bool PointerOverWindow(int x, int y, int previewLeft, int previewTop, const PixelRect& window) {
  // The edges themselves do not count: with the left edge at 10 and a width of 5, x from 11 to 14
  // is inside.
  return previewLeft + window.left < x && x < previewLeft + window.left + window.width &&
         previewTop + window.top < y && y < previewTop + window.top + window.height;
}

PixelSize PaperPictureSize(PaperLayout paper) {
  if (paper.across <= 0 || paper.down <= 0) return {kImageBoxWidth, kImageBoxHeight};
  PixelSize s{MulDiv(kImageBoxHeight, paper.across, paper.down), kImageBoxHeight};
  if (s.width > kImageBoxWidth)
    s = {kImageBoxWidth, MulDiv(kImageBoxWidth, paper.down, paper.across)};
  return s;
}

PixelRect FitPhotoIntoPaper(int photoWidth, int photoHeight, PixelSize paper) {
  if (photoWidth <= 0 || photoHeight <= 0) return {0, 0, paper.width, paper.height};
  int width = MulDiv(paper.height, photoWidth, photoHeight);
  int height = MulDiv(width, photoHeight, photoWidth);
  // The photo is shown whole, leaving bare paper beside it. A 400 x 200 photo on a 100 x 100 paper
  // first gets width 200, then becomes 100 x 50 with 25 above and below.
  if (width > paper.width) {
    width = paper.width;
    height = MulDiv(paper.width, photoHeight, photoWidth);
  }
  return {static_cast<int>(DivRoundHalfEven(paper.width - width, 2)),
          static_cast<int>(DivRoundHalfEven(paper.height - height, 2)), width, height};
}

PixelRect WindowInStoredGrid(const PixelRect& window, PixelSize preview, int orientation) {
  if (NormalOrientation(orientation) == kOrientationUpright) return window;
  const GridRect r = ShownRectToStored({window.left, window.top, window.width, window.height},
                                       {preview.width, preview.height}, orientation);
  const GridSize stored = StoredSize(preview.width, preview.height, orientation);
  // A window that left the picture (a damaged cart) would turn into a negative offset.
  auto keepInside = [](int at, int extent, int size) {
    // The max comes last, so a window larger than the picture starts at 0. With size 100 and
    // extent 20, a start of 90 moves back to 80.
    return std::max(0, std::min(at, size - extent));
  };
  return {keepInside(r.left, r.width, stored.width), keepInside(r.top, r.height, stored.height),
          r.width, r.height};
}

int InitialPreviewRow(const SizeArray& quantity, int sizeRows) {
  int row = -1;
  for (int i = 0; i < std::min({kPreviewSizeRows, sizeRows, kSizeSlots}); ++i)
    if (quantity[i] > 0) row = i;
  return row;
}

int SizeLabelWidth(std::size_t nameBytes) {
  // Counts bytes, not characters, so a name with multi-byte letters reaches the wider labels
  // sooner.
  if (nameBytes >= 5) return 30;
  if (nameBytes == 4) return 25;
  if (nameBytes == 3) return 20;
  return 17;
}

}  // namespace brimvale
