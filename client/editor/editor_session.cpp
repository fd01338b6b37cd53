#include "client/editor/editor_session.h"

#include <algorithm>
#include <utility>

#include "client/editor/lossless_turn.h"
#include "client/editor/photo_file.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"

namespace brimvale {

void EditorSession::ClearForOpen() {
  signature_.reset();
  current_ = 0;
  selection_ = PixelRect{};
  objects_.clear();
  history_.Clear();
  BrightnessLevel = SoftenLevel = ToneLevel = 0;
  EditorModified = false;
  openedPath_.clear();
  openedStamp_.reset();
  openedJpeg_ = false;
  steps_.clear();
  onlyTurns_ = true;
}

void EditorSession::NoteOpened(const std::string& path) {
  openedPath_ = path;
  openedStamp_ = StampOfFile(path);
  openedJpeg_ = IsJpegFile(path);
  openedOrientation_ = openedJpeg_ ? ReadPhotoOrientation(path) : kOrientationUpright;
  steps_.clear();
  onlyTurns_ = true;
}

SaveSource EditorSession::SourceForSave() const {
  SaveSource source;
  source.path = openedPath_;
  source.asOpened = openedStamp_;
  if (!openedJpeg_ || !onlyTurns_ || HasOverlay() || openedPath_.empty()) return source;
  int turn = openedOrientation_;
  for (int step : steps_) {
    if (step == 0) return source;
    turn = ComposeOrientations(turn, step);
  }
  source.turn = turn;
  return source;
}

bool EditorSession::Open(const std::string& path, std::string* error) {
  return Open(DecodeEditorPhoto(path, codec_), error);
}

bool EditorSession::Open(DecodedPhoto photo, std::string* error) {
  ClearForOpen();
  photo_ = std::move(photo.image);
  if (photo.ok) NoteOpened(photo.path);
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
    NoteOpened(photo.path);
  } else {
    onlyTurns_ = false;
    if (error) *error = std::move(photo.error);
  }
  history_.Clear();
  BrightnessLevel = SoftenLevel = ToneLevel = 0;
  Changed();
  return ok;
}

void EditorSession::AttachSignature(Image picture) {
  if (!signature_) signature_.emplace();
  signature_->image = std::move(picture);
  current_ = 1;
  EditorModified = true;
  Changed();
}

void EditorSession::MoveSignature(int left, int top) {
  if (!signature_) return;
  signature_->left = left;
  signature_->top = top;
  Changed();
}

void EditorSession::RemoveSignature() {
  signature_.reset();
  current_ = 0;
  Changed();
}

std::vector<Image*> EditorSession::Layers() {
  return {&photo_, signature_ ? &signature_->image : nullptr};
}

void EditorSession::Changed() {
  if (onChanged) onChanged();
}

void EditorSession::PixelStep(const std::function<void(Image&)>& step, bool honourSelection) {
  EditorModified = true;
  Image& target = CurrentImage();
  if (target.Empty()) return;
  history_.PushFrame(current_, target);
  NoteStep(0);
  step(target);
  // The selection is drawn over the photo; on it the step counts only inside the ellipse.
  if (honourSelection && current_ == 0 && !selection_.Empty()) {
    if (const Image* before = history_.NewestFrame())
      KeepOnlyInsideEllipse(target, *before, selection_);
  }
  // The signature layer can be replaced without a step, so only the photo's entries become
  // differences to the picture after them.
  if (current_ == 0) history_.Seal(0, target);
  Changed();
}

void EditorSession::AddStep(int r, int g, int b) {
  Image& target = CurrentImage();
  if (current_ == 0 && !selection_.Empty()) {  // inside a selection: a frame, as any step
    PixelStep([r, g, b](Image& im) { AddRgb(im, r, g, b); });
    return;
  }
  EditorModified = true;
  if (target.Empty()) return;
  history_.PushAdd(current_, target, r, g, b);
  NoteStep(0);
  AddRgb(target, r, g, b);
  Changed();
}

void EditorSession::MoveStep(UndoKind kind, int degrees) {
  EditorModified = true;
  current_ = 0;  // turns and mirrors always act on the photo
  if (photo_.Empty()) return;
  history_.PushMove(0, kind, degrees);
  NoteStep(kind == UndoKind::kRotate           ? OrientationOfRotate(degrees)
           : kind == UndoKind::kFlipHorizontal ? kOrientationMirrorLeftRight
                                               : kOrientationMirrorTopBottom);
  switch (kind) {
    case UndoKind::kRotate:
      RotateImage(photo_, degrees, scratch_);
      std::swap(photo_, scratch_);
      break;
    case UndoKind::kFlipHorizontal:
      FlipHorizontal(photo_);
      break;
    case UndoKind::kFlipVertical:
      FlipVertical(photo_);
      break;
    case UndoKind::kFrame:
    case UndoKind::kAdd:
    case UndoKind::kPacked:
      break;  // not moves
  }
  Changed();
}

void EditorSession::Rotate(int degrees) { MoveStep(UndoKind::kRotate, degrees); }
void EditorSession::FlipH() { MoveStep(UndoKind::kFlipHorizontal, 0); }
void EditorSession::FlipV() { MoveStep(UndoKind::kFlipVertical, 0); }

void EditorSession::ApplyColourPreset(ColourPreset preset) {
  PixelStep([](Image& im) { ToGrey(im); });
  switch (preset) {
    case ColourPreset::kGrey:
      break;
    case ColourPreset::kGreen:
      AddStep(0, 20, 0);
      break;
    case ColourPreset::kBlue:
      AddStep(0, 0, 20);
      break;
    case ColourPreset::kSepia:
      AddStep(35, 25, 0);
      break;
  }
  ColourMark = history_.Count();
}

void EditorSession::ColourReset() {
  EditorModified = true;
  const int p = history_.Count() - ColourMark;
  if (history_.Restore(p, Layers())) {
    onlyTurns_ = false;  // the steps now differ from the picture
    Changed();
  }
}

void EditorSession::UndoImage() {
  if (history_.Undo(Layers())) {
    NoteUndone();
    Changed();
  }
}

void EditorSession::Brighter() {
  BrightnessLevel += 5;
  if (BrightnessLevel > 0) {
    AddStep(BrightnessLevel, BrightnessLevel, BrightnessLevel);
  } else {
    EditorModified = true;
    UndoImage();
  }
}

void EditorSession::Darker() {
  BrightnessLevel -= 5;
  if (BrightnessLevel < 0) {
    AddStep(BrightnessLevel, BrightnessLevel, BrightnessLevel);
  } else {
    EditorModified = true;
    UndoImage();
  }
}

void EditorSession::Softer() {
  SoftenLevel += 1;
  if (SoftenLevel > 0) {
    const double radius = SoftenLevel / 2.0;
    PixelStep([this, radius](Image& im) { GaussianBlur(im, radius, scratch_); });
  } else {
    EditorModified = true;
    UndoImage();
  }
}

void EditorSession::Sharper() {
  SoftenLevel -= 1;
  if (SoftenLevel >= 0) {
    EditorModified = true;
    UndoImage();
  } else {
    const int n = -SoftenLevel;
    PixelStep([this, n](Image& im) { Sharpen(im, n, scratch_); });
  }
}

void EditorSession::Warmer() {
  ToneLevel -= 4;
  if (ToneLevel >= 0) {
    EditorModified = true;
    UndoImage();
  } else {
    const int b = BrightnessLevel, t = ToneLevel;
    AddStep(b - t, b - t / 2, b);
  }
}

void EditorSession::Cooler() {
  ToneLevel += 4;
  if (ToneLevel <= 0) {
    EditorModified = true;
    UndoImage();
  } else {
    const int b = BrightnessLevel, t = ToneLevel;
    AddStep(b, b + t / 2, b + t);
  }
}

void EditorSession::RedEye() {
  current_ = 0;
  const PixelRect area = selection_;
  PixelStep([area](Image& im) { RemoveRedEye(im, area); }, false);
}

void EditorSession::UndoStep() {
  if (!objects_.empty()) {
    auto newest = std::max_element(
        objects_.begin(), objects_.end(),
        [](const TextObject& a, const TextObject& b) { return a.handle < b.handle; });
    objects_.erase(newest);
  }
  if (history_.Undo(Layers())) NoteUndone();
  Changed();
}

int EditorSession::AddTextObject(const std::string& text, FontSpec font, Rgb colour,
                                 int sizeChoice) {
  TextObject o;
  o.handle = nextHandle_++;
  o.text = text;
  font.size = StampFontSize(photo_.width, sizeChoice);
  o.font = font;
  o.colour = colour;
  o.box = PlaceTextBox(photo_.width, photo_.height, text, font.size);
  objects_.push_back(o);
  Changed();
  return o.handle;
}

TextObject* EditorSession::FindObject(int handle) {
  for (auto& o : objects_)
    if (o.handle == handle) return &o;
  return nullptr;
}

void EditorSession::UpdateObject(const TextObject& edited) {
  if (TextObject* o = FindObject(edited.handle)) {
    o->box = edited.box;
    o->font.size = edited.font.size;
  }
}

void EditorSession::RestyleObject(int handle, const FontSpec& font, Rgb colour) {
  if (TextObject* o = FindObject(handle)) {
    o->font = font;
    o->colour = colour;
    Changed();
  }
}

void EditorSession::SetSelectedObjects(const std::vector<int>& handles) {
  for (auto& o : objects_)
    o.selected = std::find(handles.begin(), handles.end(), o.handle) != handles.end();
}

std::vector<int> EditorSession::SelectedObjects() const {
  std::vector<int> h;
  for (const auto& o : objects_)
    if (o.selected) h.push_back(o.handle);
  std::sort(h.begin(), h.end());
  return h;
}

void EditorSession::RemoveSelectedObjects() {
  const std::vector<int> sel = SelectedObjects();
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) RemoveObject(*it);
  Changed();
}

void EditorSession::RemoveObject(int handle) {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [handle](const TextObject& o) { return o.handle == handle; }),
                 objects_.end());
}

void EditorSession::RemoveAllObjects() {
  objects_.clear();
  Changed();
}

Image EditorSession::BurnedPicture() const {
  Image out = photo_;
  if (out.Empty()) return out;
  if (signature_) {
    const Image& s = signature_->image;
    const int bpp = s.BytesPerPixel();
    const bool bgra = s.format == PixelFormat::kBgra32;
    for (int y = 0; y < s.height; ++y) {
      const int py = signature_->top + y;
      if (py < 0 || py >= out.height) continue;
      const std::uint8_t* in = s.Row(y);
      std::uint8_t* row = out.Row(py);
      for (int x = 0; x < s.width; ++x) {
        const int px = signature_->left + x;
        if (px < 0 || px >= out.width) continue;
        const std::uint8_t* p = in + x * bpp;
        std::uint8_t* q = row + px * 3;
        const int r = bgra ? p[2] : p[0], g = p[1], b = bgra ? p[0] : p[2];
        const int a = bgra ? p[3] : 255;
        q[0] = static_cast<std::uint8_t>((r * a + q[0] * (255 - a) + 127) / 255);
        q[1] = static_cast<std::uint8_t>((g * a + q[1] * (255 - a) + 127) / 255);
        q[2] = static_cast<std::uint8_t>((b * a + q[2] * (255 - a) + 127) / 255);
      }
    }
  }
  std::vector<TextObject> objects = objects_;
  std::sort(objects.begin(), objects.end(),
            [](const TextObject& a, const TextObject& b) { return a.handle < b.handle; });
  if (paintText_)
    for (const auto& o : objects) paintText_(out, o);
  return out;
}

void EditorSession::TakeBurnedPicture(Image burned) {
  // Entries that undo by difference or by inverse hold only for the picture their step left;
  // a burned picture is a new start.
  if (HasOverlay() && !photo_.Empty()) {
    history_.Clear();
    photo_ = std::move(burned);
    onlyTurns_ = false;
  }
  signature_.reset();
  current_ = 0;
  objects_.clear();
  Changed();
}

void EditorSession::BurnIn() { TakeBurnedPicture(HasOverlay() ? BurnedPicture() : Image{}); }

}  // namespace brimvale
