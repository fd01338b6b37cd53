/*
 * Takes the photos of a list one at a time through reading, editing and saving, while the session
 * holds the picture. Opening and resetting both go through ReadPhoto, which decodes at once or
 * through a runner and accepts only the newest result. Stepping offers to save first and moves on
 * unless the save fails. While a read is under way, stepping and saving do nothing. The window's
 * hooks are optional and are tested before each call.
 */
#include "client/editor/editor_workflow.h"

#include <utility>

#include "client/editor/edit_save_target.h"
#include "client/editor/photo_file.h"
#include "client/editor/photo_save.h"

namespace brimvale {

// Gives null without a list or for an index outside it, so StepToPhoto can also use it as its
// range check.
PhotoItem* EditorWorkflow::Record(int k) const {
  if (!photos_ || k < 0 || k >= static_cast<int>(photos_->size())) return nullptr;
  return (*photos_)[static_cast<std::size_t>(k)];
}

void EditorWorkflow::EnterEditor(int k) {
  EditorIndex = k;
  OpenInEditor();
}

void EditorWorkflow::ReadPhoto(const std::string& path, std::function<void(DecodedPhoto)> take) {
  // Path and codec are captured by value because the runner may call this later and on another
  // thread, where the session must not be touched.
  auto decode = [path, codec = session_.Codec()] { return DecodeEditorPhoto(path, codec); };
  if (!runDecode) {
    take(decode());
    return;
  }
  const int count = ++decodeCount_;
  decoding_ = true;
  if (onDecoding) onDecoding(true);
  runDecode(std::move(decode), [this, count, take = std::move(take)](DecodedPhoto photo) {
    // If read 1 is still running when read 2 starts, decodeCount_ is 2 and the first result,
    // carrying count 1, is dropped.
    if (count != decodeCount_) return;  // a later read took its place
    // Ends the reading state before the photo is taken, so that onOpened already finds the editor
    // ready.
    EndRead();
    take(std::move(photo));
  });
}

// Does nothing without a read under way, so onDecoding(false) is sent only after a true.
void EditorWorkflow::EndRead() {
  if (!decoding_) return;
  decoding_ = false;
  if (onDecoding) onDecoding(false);
}

void EditorWorkflow::OpenInEditor() {
  PhotoItem* r = Current();
  if (!r) {
    ++decodeCount_;  // a read still under way is not shown
    EndRead();
    session_.OpenImage(Image{});
    if (onOpened) onOpened();
    return;
  }
  ReadPhoto(r->FullPath, [this](DecodedPhoto photo) {
    std::string error;
    if (!session_.Open(std::move(photo), &error) && onError) onError(error);
    if (onOpened) onOpened();
  });
}

bool EditorWorkflow::StepToPhoto(int d, bool cellHasPicture) {
  if (EditorBusy || decoding_ || !cellHasPicture) return false;
  const int target = EditorIndex + d;
  if (!Record(target)) return false;
  EditorBusy = true;
  // Clears the flag on each way out, the failed save included; until then a nested call is turned
  // away.
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clear{EditorBusy};
  // Only a failure stops the step; a declined save goes on to the next photo. No reopen is asked
  // for, since another photo is opened next.
  if (SaveEdits(false) == SaveOutcome::kFailed) return false;
  if (onLeavePhoto) onLeavePhoto();
  EditorIndex = target;
  OpenInEditor();
  return true;
}

SaveOutcome EditorWorkflow::SaveEdits(bool reopen) {
  // While the next photo is read the session still holds the one before: nothing of the
  // current record has been edited yet.
  if (decoding_ || !session_.EditorModified) return SaveOutcome::kNothingToSave;
  PhotoItem* r = Current();
  if (!r) return SaveOutcome::kNothingToSave;
  if (asker_.Ask(kEditorCaption, "편집내용을 저장하시겠습니까?", MessageIcon::Question,
                 MessageButtons::OkCancel) != kResultOk) {
    if (session_.LayerCount() > 1) session_.RemoveSignature();
    session_.RemoveAllObjects();
    return SaveOutcome::kDeclined;
  }
  // A photo that is not a JPEG stays as it is; the edit goes into a JPEG beside it.
  const EditSaveTarget target = EditSaveTargetFor(r->FolderPath, r->FileName);
  const std::string& path = target.path;
  const bool burns = session_.HasOverlay();
  Image burned = burns ? session_.BurnedPicture() : Image{};
  // Refers to one of the two pictures without copying it, so burned may be moved from only after
  // SavePhoto is done.
  const Image& written = burns ? burned : session_.Photo();
  PhotoSaveOptions options;
  options.keepOriginal = KeepOriginal && !IsNt6 && !target.beside;  // the photo stays as it is
  options.codec = session_.Codec();
  std::string error;
  if (SavePhoto(session_.SourceForSave(), path, &written, options, &error) == SaveResult::kFailed) {
    if (onError) onError(error);
    return SaveOutcome::kFailed;
  }
  if (target.beside) {
    asker_.Ask(kEditorCaption, SavedBesideText(r->FileName, path), MessageIcon::Information,
               MessageButtons::Ok);
    if (onFileAdded) onFileAdded(path);
  } else {
    RefreshFileFacts(*r);
    // The file has new content, so the flag is cleared before the thumbnail is asked for again.
    r->ThumbReady.store(0, std::memory_order_release);
    r->Reserved1082 = 0;
    if (remakeThumbnail) remakeThumbnail(*r);
  }
  if (onListChanged) onListChanged();
  // With reopen the picture comes back from the written file, so the burned copy is not needed in
  // the session.
  if (burns && !reopen) session_.TakeBurnedPicture(std::move(burned));
  session_.EditorModified = false;
  if (reopen) OpenInEditor();
  return SaveOutcome::kSaved;
}

RewrittenPhoto EditorWorkflow::PhotoRewritten(const PhotoItem& r) {
  // Compares addresses, not paths: r must be the very record held in the list, as a copy would
  // count as another photo.
  if (&r != Current()) return RewrittenPhoto::kNotOpen;
  if (session_.EditorModified) return RewrittenPhoto::kEditsWouldReplace;
  OpenInEditor();
  return RewrittenPhoto::kReloaded;
}

void EditorWorkflow::ResetPhoto() {
  if (asker_.Ask(kEditorCaption, "사진을 초기화 하시겠습니까?", MessageIcon::Question,
                 MessageButtons::OkCancelDefaultCancel) != kResultOk)
    return;
  PhotoItem* r = Current();
  if (!r) return;
  ReadPhoto(r->FullPath, [this](DecodedPhoto photo) {
    std::string error;
    if (!session_.Reset(std::move(photo), &error) && onError) onError(error);
    if (onOpened) onOpened();
  });
}

bool EditorWorkflow::InsertCaption(const std::string& text, const FontSpec& font, Rgb colour,
                                   int sizeChoice) {
  if (session_.Photo().Empty()) return false;
  session_.EditorModified = true;
  session_.SetCurrentLayer(0);
  session_.AddTextObject(text, font, colour, sizeChoice);
  return true;
}

bool EditorWorkflow::InsertDate(bool useExifDate, const std::string& pickedDate,
                                const FontSpec& font, Rgb colour, int sizeChoice) {
  if (session_.Photo().Empty()) return false;
  if (useExifDate) {
    PhotoItem* r = Current();
    std::string date, error;
    if (!r) return false;
    // A failed read and a photo without a date are told apart: false carries an error text, while
    // true with an empty date means there is none. Either way DateText keeps its previous value.
    if (!ExifDateText(r->FullPath, date, &error)) {
      asker_.Ask("날짜넣기", error, MessageIcon::Warning, MessageButtons::Ok);
      return false;
    }
    if (date.empty()) {
      asker_.Ask("날짜넣기", "촬영일 정보가 존재하지 않습니다.", MessageIcon::Information,
                 MessageButtons::Ok);
      return false;
    }
    DateText = date;
  } else {
    DateText = pickedDate;
  }
  session_.EditorModified = true;
  session_.SetCurrentLayer(0);
  session_.AddTextObject(DateText, font, colour, sizeChoice);
  return true;
}

}  // namespace brimvale
