/*
 * Turns one photo's record into the text values of its upload request. BuildOrderFields goes down
 * the size table and, for each ordered size, appends an entry ending in ^ to three strings; the
 * crop entry comes from CropEntry, which picks the axis with CropDirection and scales the offset
 * with PreviewOffsetToPhoto. Crop windows are held in upright preview pixels, so an image sent
 * unturned needs them mapped to its stored grid first. The functions keep no state between calls.
 */
#include "client/order/order_fields.h"

#include "client/metadata/orientation.h"
#include "client/order/crop_math.h"
#include "common/rounding.h"

namespace brimvale {

CropAxis CropDirection(int photoWidth, int photoHeight, int long100, int short100) {
  // Cross-multiplying in 64 bits keeps the comparison exact. A 3000 x 2000 photo on paper of 1520
  // x 1020 gives 3,040,000 <= 3,060,000, so Horizontal; turned to 2000 x 3000, 3,040,000 >=
  // 3,060,000 fails, so Vertical.
  const std::int64_t w = photoWidth, h = photoHeight, l = long100, s = short100;
  // W > H: horizontal when L / S <= W / H; otherwise when L / S >= H / W.
  if (w > h) return l * h <= w * s ? CropAxis::Horizontal : CropAxis::Vertical;
  return l * w >= h * s ? CropAxis::Horizontal : CropAxis::Vertical;
}

std::int64_t PreviewOffsetToPhoto(std::int32_t offset, int photoWidth, int photoHeight) {
  const PixelSize preview = PreviewSize(photoWidth, photoHeight);
  if (preview.width <= 0) return 0;
  // For 3000 x 2000 the preview is 400 wide, so offset 17 gives 51000 / 400 = 127.5, which rounds
  // to 128. Both axes share this scale, so it serves top offsets too.
  return DivRoundHalfEven(static_cast<std::int64_t>(offset) * photoWidth, preview.width);
}

std::string CropEntry(const PhotoItem& photo, int i, const PrintSize& size,
                      const Reduction& reduction, int orientation) {
  if (photo.CropSet[i] < 1 || photo.Width <= 0 || photo.Height <= 0) return "null";
  const GridSize shown = ShownSize(photo.Width, photo.Height, orientation);
  const PixelSize preview = PreviewSize(shown.width, shown.height);
  if (reduction.upright) {
    // The window is already in the grid of the image sent.
    const bool across = CropDirection(shown.width, shown.height, size.LongSide100,
                                      size.ShortSide100) == CropAxis::Horizontal;
    std::int64_t offset = PreviewOffsetToPhoto(across ? photo.CropLeft[i] : photo.CropTop[i],
                                               shown.width, shown.height);
    // A second rounding, on whole photo pixels: 128 at 50 percent becomes 64.
    if (reduction.reduced) offset = DivRoundHalfEven(offset * reduction.resizePercent, 100);
    return (across ? "L_" : "T_") + std::to_string(offset);
  }
  const bool horizontal = CropDirection(photo.Width, photo.Height, size.LongSide100,
                                        size.ShortSide100) == CropAxis::Horizontal;
  // The window in the upright preview, turned back into the stored grid at preview scale.
  const PixelSize window =
      CropWindowSize(preview.width, preview.height,
                     LayPaper(preview.width, preview.height, size.LongSide100, size.ShortSide100));
  // The window's size is needed as well as its corner: in a half turn, a window 300 wide at left
  // 20 of 400 lands at 400 - 300 - 20 = 80.
  const PixelRect stored = WindowInStoredGrid(
      {photo.CropLeft[i], photo.CropTop[i], window.width, window.height}, preview, orientation);
  std::int64_t offset =
      PreviewOffsetToPhoto(horizontal ? stored.left : stored.top, shown.width, shown.height);
  if (reduction.reduced) offset = DivRoundHalfEven(offset * reduction.resizePercent, 100);
  std::string entry(horizontal ? "L_" : "T_");
  entry += std::to_string(offset);
  return entry;
}

OrderFields BuildOrderFields(const PhotoItem& photo, const SizeTable& sizes, PaperFinish finish,
                             const std::string& orderNo, const Reduction& reduction,
                             int orientation) {
  OrderFields f;
  f.sOrderNo = orderNo;
  // Rows past the table have no name to send; the record's slots beyond it are ignored.
  for (int i = 0; i < SizeRowCount(sizes); ++i) {
    // Skipping here keeps the three strings in step: the same position stands for the same size in
    // each.
    if (photo.Quantity[i] <= 0) continue;
    f.sSize += sizes[i].SizeName + "^";
    f.sCnt += std::to_string(photo.Quantity[i]) + "^";
    f.sTrimInfo += CropEntry(photo, i, sizes[i], reduction, orientation) + "^";
  }
  const bool imageFull =
      photo.PaperType == kImageFullNoBorder || photo.PaperType == kImageFullBorder;
  const bool border = photo.PaperType == kPaperFullBorder || photo.PaperType == kImageFullBorder;
  f.sLightType.assign(1, finish == PaperFinish::Matte ? 'N' : 'L');
  f.sFullType.assign(1, imageFull ? 'I' : 'P');
  f.sBorderType.assign(1, border ? 'B' : 'M');
  f.sReviseType.assign(1, photo.Revise ? 'Y' : 'N');
  f.sDateType.assign(1, photo.DateStamp ? 'Y' : 'N');
  f.sFile = photo.FileName;
  f.Reduced = reduction.reduced;
  f.ResizePercent = reduction.reduced ? reduction.resizePercent : 0;
  return f;
}

}  // namespace brimvale
