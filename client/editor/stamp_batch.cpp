/*
 * Stamps text onto photos one file at a time and tallies the outcome. CaptionBatch and DateBatch
 * differ in the function that supplies the text; StampBatch::Step calls it for a photo, hands the
 * text to StampFile and refreshes the photo's record after a write in place. CaptionAllInFolder
 * and DateAllInFolder run the same batches to the end in one call.
 */
#include "client/editor/stamp_batch.h"

#include <utility>

#include "client/editor/edit_save_target.h"
#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"
#include "client/editor/photo_save.h"

namespace brimvale {

bool StampFile(const std::string& path, const std::string& text, const StampStyle& style,
               std::string* error, const OtherImageCodec& codec, bool keepOriginal,
               std::string* savedTo) {
  if (!style.paintText) {
    if (error) *error = "no text painter";
    return false;
  }
  Image image;
  if (!LoadEditorImage(path, image, error, codec)) return false;
  ConvertToRgb(image);
  TextObject o;
  o.text = text;
  o.font = style.font;
  o.font.size = StampFontSize(image.width, style.sizeChoice);
  o.colour = style.colour;
  o.box = PlaceTextBox(image.width, image.height, text, o.font.size);
  style.paintText(image, o);
  // A photo that is not a JPEG stays as it is: the stamped picture goes beside it.
  const std::size_t slash = path.rfind('/');
  // A path without a slash works too: npos + 1 wraps to 0, so the folder is empty and the name is
  // the whole path.
  const EditSaveTarget target =
      EditSaveTargetFor(path.substr(0, slash + 1), path.substr(slash + 1));
  if (savedTo) *savedTo = target.path;
  PhotoSaveOptions options;
  // A picture written beside the photo leaves that photo untouched, so no original needs keeping.
  options.keepOriginal = keepOriginal && !target.beside;
  options.codec = codec;
  // No turn is passed, because the stamp changed pixels and the picture has to be encoded. As a
  // picture is given, kNeedsPicture cannot come back, and kFailed is the one failure to test for.
  return SavePhoto(SaveSource{path, std::nullopt, std::nullopt}, target.path, &image, options,
                   error) != SaveResult::kFailed;
}

StampBatch::StampBatch(const PhotoList& photos, int skipIndex, StampTextFor textFor,
                       StampStyle style, BatchHooks hooks)
    : photos_(photos),
      skipIndex_(skipIndex),
      textFor_(std::move(textFor)),
      style_(std::move(style)),
      hooks_(std::move(hooks)),
      total_(static_cast<int>(photos.size())) {}

// A batch takes total_ + 1 calls: with 3 photos, next_ gives k = 0, 1, 2 for the photos and 3 for
// the closing progress(3, 3), after which Done() is true. next_ moves on before the work, so a
// photo that fails is not tried again.
void StampBatch::Step() {
  if (Done()) return;
  const int k = next_++;
  if (hooks_.progress) hooks_.progress(k, total_);
  if (k == total_) return;
  PhotoItem& r = *photos_[static_cast<std::size_t>(k)];
  std::string text, error;
  if (k == skipIndex_) {
    ++result_.skipped;
    result_.leftOut.push_back(r.FileName + ": " + kLeftOutUnderEdits);
    return;
  }
  if (!textFor_(r, text, error)) {
    result_.failed.push_back(r.FileName + ": " + error);
    return;
  }
  // No text means nothing to stamp: the photo counts as skipped but is not listed by name.
  if (text.empty()) {
    ++result_.skipped;
    return;
  }
  const std::string photo = r.FolderPath + r.FileName;
  std::string savedTo;
  if (!StampFile(photo, text, style_, &error, hooks_.codec, hooks_.keepOriginal, &savedTo)) {
    result_.failed.push_back(r.FileName + ": " + error);
    return;
  }
  ++result_.stamped;
  // The photo's own file was not written, so its record and thumbnail still hold.
  if (savedTo != photo) {
    result_.savedBeside.push_back(savedTo);
    return;
  }
  RefreshFileFacts(r);
  // Cleared before the hook runs, so the old thumbnail does not pass for one of the stamped photo.
  r.ThumbReady.store(0, std::memory_order_release);
  r.Reserved1082 = 0;
  if (hooks_.remakeThumbnail) hooks_.remakeThumbnail(r);
}

StampBatch CaptionBatch(const PhotoList& photos, int skipIndex, std::string text,
                        const StampStyle& style, BatchHooks hooks) {
  return StampBatch(
      photos, skipIndex,
      [text = std::move(text)](PhotoItem&, std::string& out, std::string&) {
        out = text;
        return true;
      },
      style, std::move(hooks));
}

StampBatch DateBatch(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                     std::string sharedDate, const StampStyle& style, BatchHooks hooks,
                     std::string* lastDate) {
  // The lambda keeps lastDate as a bare pointer and runs in later Step calls, so that string must
  // outlive the batch.
  return StampBatch(
      photos, skipIndex,
      [perPhotoDate, sharedDate = std::move(sharedDate), lastDate](PhotoItem& r, std::string& out,
                                                                   std::string& error) {
        if (perPhotoDate) {
          if (!PhotoDateText(r, out, &error)) return false;
        } else {
          out = sharedDate;
        }
        if (lastDate && !out.empty()) *lastDate = out;
        return true;
      },
      style, std::move(hooks));
}

namespace {

BatchResult RunToEnd(StampBatch batch) {
  while (!batch.Done()) batch.Step();
  return batch.Result();
}

}  // namespace

BatchResult CaptionAllInFolder(const PhotoList& photos, int skipIndex, const std::string& text,
                               const StampStyle& style, const BatchHooks& hooks) {
  return RunToEnd(CaptionBatch(photos, skipIndex, text, style, hooks));
}

BatchResult DateAllInFolder(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                            const std::string& sharedDate, const StampStyle& style,
                            const BatchHooks& hooks, std::string* lastDate) {
  return RunToEnd(DateBatch(photos, skipIndex, perPhotoDate, sharedDate, style, hooks, lastDate));
}

}  // namespace brimvale
