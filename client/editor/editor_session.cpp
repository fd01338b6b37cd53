#include "client/editor/editor_session.h"

#include <utility>

#include "client/editor/photo_file.h"

namespace brimvale {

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
  ClearForOpen();
  if (!LoadEditorImage(path, photo_, error, codec_)) {
    photo_ = Image{};
    Changed();
    return false;
  }
  ConvertToRgb(photo_);
  saved_.Opened(path);
  Changed();
  return true;
}

void EditorSession::OpenImage(Image image) {
  ClearForOpen();
  photo_ = std::move(image);
  ConvertToRgb(photo_);
  Changed();
}

bool EditorSession::Reset(const std::string& path, std::string* error) {
  EditorModified = false;
  objects_.clear();
  selection_ = PixelRect{};
  Image fresh;
  const bool ok = LoadEditorImage(path, fresh, error, codec_);
  if (ok) {
    ConvertToRgb(fresh);
    photo_ = std::move(fresh);
    saved_.Opened(path);
  } else {
    saved_.Diverged();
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
