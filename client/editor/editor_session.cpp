/*
 * Puts a photo into the session, either as a fresh start or as a reload beneath the layers already
 * there, and passes change notices to the view. The path overloads decode first and hand the
 * result to the DecodedPhoto overloads, which do the work.
 */
#include "client/editor/editor_session.h"

#include <utility>

#include "client/editor/photo_file.h"

namespace brimvale {

// nextHandle_ is left running, so a handle from the previous photo does not turn up again on this
// one.
void EditorSession::ClearForOpen() {
  signature_.reset();
  current_ = 0;
  selection_ = PixelRect{};
  objects_.clear();
  history_.Clear();
  BrightnessLevel = SoftenLevel = ToneLevel = 0;
  EditorModified = false;
  saved_.Clear();
}

SaveSource EditorSession::SourceForSave() const { return saved_.Source(HasOverlay()); }

bool EditorSession::Open(const std::string& path, std::string* error) {
  return Open(DecodeEditorPhoto(path, codec_), error);
}

bool EditorSession::Open(DecodedPhoto photo, std::string* error) {
  ClearForOpen();
  photo_ = std::move(photo.image);
  if (photo.ok) saved_.Opened(photo.path);
  if (!photo.ok && error) *error = std::move(photo.error);
  Changed();
  return photo.ok;
}

void EditorSession::OpenImage(Image image) {
  ClearForOpen();
  photo_ = std::move(image);
  ConvertToRgb(photo_);
  Changed();
}

bool EditorSession::Reset(const std::string& path, std::string* error) {
  return Reset(DecodeEditorPhoto(path, codec_), error);
}

bool EditorSession::Reset(DecodedPhoto photo, std::string* error) {
  EditorModified = false;
  objects_.clear();
  selection_ = PixelRect{};
  const bool ok = photo.ok;
  if (ok) {
    photo_ = std::move(photo.image);
    saved_.Opened(photo.path);
  } else {
    // The old picture stays while its history goes, so the tracked steps can no longer describe
    // it.
    saved_.Diverged();
    if (error) *error = std::move(photo.error);
  }
  history_.Clear();
  BrightnessLevel = SoftenLevel = ToneLevel = 0;
  Changed();
  return ok;
}

void EditorSession::Changed() {
  if (onChanged) onChanged();
}

}  // namespace brimvale
