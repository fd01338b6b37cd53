#include "client/upload/upload_fields.h"

#include <stdexcept>

#include "common/rounding.h"

namespace brimvale {

std::int32_t CropPreviewWidth(std::int32_t w, std::int32_t h) {
  std::int32_t width = MulDiv(300, w, h);
  return width > 400 || width < 0 ? 400 : width;
}

std::string UploadCropEntry(const PhotoItem& r, const PrintSize& size, int index,
                            std::optional<std::int32_t> resizePercent) {
  const std::int64_t w = r.Width, h = r.Height;
  // Without a measured photo there is no scale to convert with; the service then crops by
  // its own default, as for a window never moved.
  if (r.CropSet[index] < 1 || w < 1 || h < 1) return "null";
  const std::int64_t paperLong = size.LongSide100, paperShort = size.ShortSide100;
  // Paper quotient against photo quotient, compared exactly; ties are horizontal.
  const bool horizontal = w > h ? paperLong * h <= w * paperShort : paperLong * w >= h * paperShort;
  const std::int64_t previewWidth = CropPreviewWidth(r.Width, r.Height);
  if (previewWidth < 1) return "null";
  const std::int64_t offset = horizontal ? r.CropLeft[index] : r.CropTop[index];
  std::int64_t pixels = DivRoundHalfEven(offset * w, previewWidth);
  if (resizePercent) pixels = DivRoundHalfEven(pixels * *resizePercent, 100);
  return (horizontal ? "L_" : "T_") + std::to_string(pixels);
}

UploadRequestFields MakeUploadRequestFields(const PhotoItem& r, const SizeTable& sizes,
                                            const std::string& orderNo, UploadFinish finish,
                                            std::optional<std::int32_t> resizePercent) {
  UploadRequestFields f;
  f.sOrderNo = orderNo;
  for (int i = 0; i < kSizeSlots; ++i) {
    if (r.Quantity[i] <= 0) continue;
    if (static_cast<std::size_t>(i) >= sizes.size())
      throw std::runtime_error(r.FileName + " has prints in size " + std::to_string(i + 1) +
                               ", which the size table does not have");
    f.sSize += sizes[i].SizeName + "^";
    f.sCnt += std::to_string(r.Quantity[i]) + "^";
    f.sTrimInfo += UploadCropEntry(r, sizes[i], i, resizePercent) + "^";
  }
  // One-letter values (assigned as characters: GCC 12 misreads literal assignments here).
  f.sLightType.assign(1, finish == UploadFinish::Matte ? 'N' : 'L');
  const bool paperFull = r.PaperType == kPaperFullNoBorder || r.PaperType == kPaperFullBorder;
  const bool borderless = r.PaperType == kPaperFullNoBorder || r.PaperType == kImageFullNoBorder;
  f.sFullType.assign(1, paperFull ? 'P' : 'I');
  f.sBorderType.assign(1, borderless ? 'M' : 'B');
  f.sReviseType.assign(1, r.Revise ? 'Y' : 'N');
  f.sDateType.assign(1, r.DateStamp ? 'Y' : 'N');
  f.sFile = r.FileName;
  f.PhotoPath = r.FullPath;
  return f;
}

}  // namespace brimvale
