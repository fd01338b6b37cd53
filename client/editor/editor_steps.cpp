// The editor's adjustment steps, one per button of the adjustment page, each an undoable step
// of the history; and undo.
#include <algorithm>

#include "client/editor/editor_session.h"
#include "client/editor/lossless_turn.h"

namespace brimvale {

// Changes the current picture, or the photo itself for turns, mirrors and red eye, as steps that
// can be undone. PixelStep keeps a whole frame, AddStep the three amounts, MoveStep only the kind
// and angle. The entry is pushed before the picture changes, since undo needs the earlier state,
// and Seal comes last because it needs the finished picture. The brightness, soften and tone
// buttons move signed counters: away from zero they add a step, back towards zero they undo the
// newest entry.
void EditorSession::PixelStep(const std::function<void(Image&)>& step, bool honourSelection) {
  EditorModified = true;
  Image& target = CurrentImage();
  if (target.Empty()) return;
  history_.PushFrame(current_, target);
  saved_.Step(0);
  step(target);
  // The selection is drawn over the photo; on it the step counts only inside the ellipse.
  if (honourSelection && current_ == 0 && !selection_.Empty()) {
    // The frame pushed above supplies the pixels outside the ellipse; when the history holds none,
    // the step stays on the whole picture.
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
  saved_.Step(0);
  AddRgb(target, r, g, b);
  Changed();
}

void EditorSession::MoveStep(UndoKind kind, int degrees) {
  EditorModified = true;
  current_ = 0;  // turns and mirrors always act on the photo
  if (photo_.Empty()) return;
  history_.PushMove(0, kind, degrees);
  saved_.Step(kind == UndoKind::kRotate           ? OrientationOfRotate(degrees)
              : kind == UndoKind::kFlipHorizontal ? kOrientationMirrorLeftRight
                                                  : kOrientationMirrorTopBottom);
  MakeMove(kind, degrees, photo_, scratch_);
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
  // Marks the history after the grey step and any tint: with 3 entries before and room for more,
  // sepia pushes two and the mark is 5.
  ColourMark = history_.Count();
}

void EditorSession::ColourReset() {
  EditorModified = true;
  // The number of entries since the mark: with the mark at 5 and 7 entries now, p is 2.
  const int p = history_.Count() - ColourMark;
  if (history_.Restore(p, Layers())) {
    saved_.Diverged();  // the steps now differ from the picture
    Changed();
  }
}

void EditorSession::UndoImage() {
  if (history_.Undo(Layers())) {
    // Told only when an entry was really undone, so that its list of steps keeps pace with the
    // history.
    saved_.Undone();
    Changed();
  }
}

// Each step passes the new level, not the increment: two presses from 0 call AddStep with 5 and
// then 10. A press at -5 reaches 0 and undoes instead.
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
    // Level 1 blurs with radius 0.5, level 3 with 1.5.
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
    // t is negative here, so red gains most: with b = 5 and t = -4 the amounts are 9, 7 and 5.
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
  // RemoveRedEye is given the area itself, so PixelStep is told not to apply the selection again.
  PixelStep([area](Image& im) { RemoveRedEye(im, area); }, false);
}

void EditorSession::UndoStep() {
  if (!objects_.empty()) {
    auto newest = std::max_element(
        objects_.begin(), objects_.end(),
        [](const TextObject& a, const TextObject& b) { return a.handle < b.handle; });
    objects_.erase(newest);
  }
  if (history_.Undo(Layers())) saved_.Undone();
  Changed();
}

}  // namespace brimvale
