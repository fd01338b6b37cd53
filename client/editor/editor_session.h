#pragma once
// What the editor view holds for one photo: the photo layer, the optional signature layer,
// the text objects, the elliptical selection, the undo history and the step counters of the
// adjustment page. Every button of the editor is one call here; the view only draws this.
// Its parts live in files by purpose: opening (editor_session.cpp), layers (editor_layers),
// the adjustment steps and undo (editor_steps), text objects (editor_text_objects), burn-in
// (editor_burn_in); what a save needs to know is kept by SaveTracking.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/editor/adjustments.h"
#include "client/editor/decoded_photo.h"
#include "client/editor/photo_file.h"
#include "client/editor/photo_save.h"
#include "client/editor/save_tracking.h"
#include "client/editor/stamp_text.h"
#include "client/editor/undo_history.h"
#include "client/imaging/image.h"

namespace brimvale {

enum class ColourPreset { kGrey, kGreen, kBlue, kSepia };

// Draws one text object into a picture (fonts live above the logic: QtTextPainter).
using TextPainter = std::function<void(Image& image, const TextObject& object)>;

struct SignatureLayer {
  Image image;            // RGB or BGRA (transparent parts are not drawn)
  int left = 0, top = 0;  // place over the photo
};

class EditorSession {
 public:
  static constexpr int kObjectUndoLimit = 100;

  // codec: reads and writes the photos that are neither JPEG nor BMP (none: refused);
  // without a painter the text objects are dropped unpainted by BurnIn.
  explicit EditorSession(OtherImageCodec codec = {}, TextPainter paintText = {})
      : codec_(std::move(codec)), paintText_(std::move(paintText)) {}
  const OtherImageCodec& Codec() const { return codec_; }

  // Loads a photo: one layer, no objects, no selection, empty history, counters at 0.
  // ColourMark keeps its value. On failure the session is left empty.
  bool Open(const std::string& path, std::string* error = nullptr);
  // The same with the photo read beforehand (off the window thread).
  bool Open(DecodedPhoto photo, std::string* error = nullptr);
  // Reloads the file into layer 0 keeping the layers; clears objects, selection, history.
  bool Reset(const std::string& path, std::string* error = nullptr);
  bool Reset(DecodedPhoto photo, std::string* error = nullptr);
  // Starts from a picture in hand, as Open does.
  void OpenImage(Image image);

  const Image& Photo() const { return photo_; }
  Image& MutablePhoto() { return photo_; }
  const std::optional<SignatureLayer>& Signature() const { return signature_; }
  int LayerCount() const { return signature_ ? 2 : 1; }
  int CurrentLayer() const { return current_; }
  void SetCurrentLayer(int layer) { current_ = (layer == 1 && signature_) ? 1 : 0; }
  // Adds the signature layer (or replaces its picture) and makes it current.
  void AttachSignature(Image picture);
  void MoveSignature(int left, int top);
  void RemoveSignature();

  // Elliptical selection in photo pixels; none when empty.
  void SetSelection(const PixelRect& area) { selection_ = area; }
  void ClearSelection() { selection_ = PixelRect{}; }
  const PixelRect& Selection() const { return selection_; }

  // Adjustment steps (each one press of its button).
  void Rotate(int degrees);  // positive: counter-clockwise
  void FlipH();
  void FlipV();
  void ApplyColourPreset(ColourPreset preset);
  void ColourReset();
  void Brighter();
  void Darker();
  void Softer();
  void Sharper();
  void Warmer();
  void Cooler();
  void RedEye();

  // Restores the newest undo entry (one step of the image library's undo).
  void UndoImage();
  // The undo button: the newest text object goes, then one image step is undone.
  void UndoStep();

  int BrightnessLevel = 0;
  int SoftenLevel = 0;
  int ToneLevel = 0;
  int ColourMark = 0;  // never reset by opening a photo
  bool EditorModified = false;

  const UndoHistory& History() const { return history_; }
  void SetHistoryLimit(int limit) { history_.SetLimit(limit); }

  // Text objects.
  const std::vector<TextObject>& Objects() const { return objects_; }
  // Adds a text object by the stamp rules; returns its handle.
  int AddTextObject(const std::string& text, FontSpec font, Rgb colour, int sizeChoice);
  TextObject* FindObject(int handle);
  // The user moved or resized an object in the view (no repaint is asked for).
  void UpdateObject(const TextObject& edited);
  // Gives the object the font and colour (a font change on the page).
  void RestyleObject(int handle, const FontSpec& font, Rgb colour);
  void SetSelectedObjects(const std::vector<int>& handles);
  std::vector<int> SelectedObjects() const;  // in handle order
  void RemoveSelectedObjects();
  void RemoveObject(int handle);
  void RemoveAllObjects();

  // True when a save has something to burn in (the signature layer or text objects).
  bool HasOverlay() const { return signature_.has_value() || !objects_.empty(); }
  // A copy of the photo with the signature layer and every text object drawn in; the session
  // is left as it is (a save that fails keeps them).
  Image BurnedPicture() const;
  // Makes a burned picture the photo and drops the overlay and the history it outdates.
  void TakeBurnedPicture(Image burned);
  // Burns the signature layer and every text object into the photo, then drops them.
  void BurnIn();

  // The file the photo came from, for the save: with the turn that gives the photo from the
  // file as stored while every edit since it was opened is a turn or a mirror (undone steps
  // do not count) and nothing is laid over it.
  SaveSource SourceForSave() const;

  // Called after every change of the pictures (the view repaints).
  std::function<void()> onChanged;

 private:
  Image& CurrentImage() { return current_ == 1 && signature_ ? signature_->image : photo_; }
  std::vector<Image*> Layers();
  void PixelStep(const std::function<void(Image&)>& step, bool honourSelection = true);
  void MoveStep(UndoKind kind, int degrees);
  void AddStep(int r, int g, int b);
  void Changed();
  void ClearForOpen();

  OtherImageCodec codec_;
  TextPainter paintText_;
  Image photo_;
  std::optional<SignatureLayer> signature_;
  int current_ = 0;
  PixelRect selection_;
  UndoHistory history_;
  Image scratch_;
  std::vector<TextObject> objects_;
  int nextHandle_ = 0;
  SaveTracking saved_;
};

}  // namespace brimvale
