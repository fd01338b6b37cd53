/*
 * Builds an upload request's text fields from a photo record and the choice of copy to send.
 * RecordUploadFields derives that choice from the record, while MakeUploadRequestFields takes it
 * from its caller; both end in the same field building, so their results can be compared.
 */
#include "client/upload/upload_fields.h"

#include "client/imaging/photo_format.h"
#include "client/library/upright_picture.h"
#include "client/order/counted_prints.h"
#include "client/upload/image_prep.h"
#include "client/upload/lab_copy.h"
#include "client/upload/upload_prep.h"

namespace brimvale {
namespace {

Reduction ReductionOf(std::optional<std::int32_t> resizePercent) {
  // Without a percentage the Reduction keeps its defaults; with one, the flag and the value are
  // set together.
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

bool MakeUploadRequestFields(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                             PaperFinish finish, std::optional<std::int32_t> resizePercent,
                             bool labCopy, UploadRequestFields& out, std::string* error) {
  // Prints past the table are left out; with nothing else there is nothing to send.
  if (!HasCountedPrints(r, sizes)) {
    if (error) *error = r.FileName + " has prints only in sizes the size table does not have";
    return false;
  }
  Reduction reduction = ReductionOf(resizePercent);
  // Set apart from the percentage: a lab copy is upright whether or not it is also reduced.
  reduction.upright = labCopy;
  // Replaces the whole of out, so a thumbnail path from earlier use is cleared. The false return
  // above leaves out untouched.
  out = UploadRequestFields{
      BuildOrderFields(r, sizes, finish, orderNo, reduction, PhotoOrientation(r))};
  if (labCopy) out.sFile = LabFileName(out.sFile);
  out.LabCopy = labCopy;
  // PrepareUploadPhoto overwrites this with the path it really sends, once this call has
  // succeeded.
  out.PhotoPath = r.FullPath;
  return true;
}

bool RecordUploadFields(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                        PaperFinish finish, UploadRequestFields& out, std::string* error) {
  std::optional<std::int32_t> percent;
  if (NeedsReduction(r, sizes)) percent = ResizePercent(r.Width);
  // Asks about the same path as PrepareUploadPhoto, so both decide alike on the lab copy.
  return MakeUploadRequestFields(r, sizes, orderNo, finish, percent,
                                 PhotoNeedsLabCopy(SentPhotoPath(r)), out, error);
}

}  // namespace brimvale
