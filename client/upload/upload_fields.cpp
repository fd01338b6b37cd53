#include "client/upload/upload_fields.h"

#include <stdexcept>

#include "client/order/counted_prints.h"
#include "client/upload/image_prep.h"
#include "client/upload/lab_copy.h"

namespace brimvale {
namespace {

Reduction ReductionOf(std::optional<std::int32_t> resizePercent) {
  Reduction r;
  if (resizePercent) {
    r.reduced = true;
    r.resizePercent = *resizePercent;
  }
  return r;
}

}  // namespace

std::string UploadCropEntry(const PhotoItem& r, const PrintSize& size, int index,
                            std::optional<std::int32_t> resizePercent, int orientation) {
  return CropEntry(r, index, size, ReductionOf(resizePercent), orientation);
}

UploadRequestFields MakeUploadRequestFields(const PhotoItem& r, const SizeTable& sizes,
                                            const std::string& orderNo, PaperFinish finish,
                                            std::optional<std::int32_t> resizePercent,
                                            bool labCopy) {
  // Prints past the table are left out; with nothing else there is nothing to send.
  if (!HasCountedPrints(r, sizes))
    throw std::runtime_error(r.FileName + " has prints only in sizes the size table does not have");
  Reduction reduction = ReductionOf(resizePercent);
  reduction.upright = labCopy;
  UploadRequestFields f{
      BuildOrderFields(r, sizes, finish, orderNo, reduction, PhotoOrientation(r))};
  if (labCopy) f.sFile = LabFileName(f.sFile);
  f.PhotoPath = r.FullPath;
  return f;
}

}  // namespace brimvale
