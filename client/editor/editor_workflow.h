#pragma once
// The editor's workflow over a folder's photo list: entering, opening, stepping through the
// strip, saving with the backup copy, resetting and undoing, and the two stamp inserts.
// Questions go through MessageAsker; the window wires its buttons to these calls.
#include <functional>
#include <string>

#include "client/editor/editor_session.h"
#include "client/order/photo_lists.h"
#include "common/message_asker.h"

namespace brimvale {

inline constexpr const char* kEditorCaption = "브림베일 사진편집";
// A batch stamped the open photo on disk while its edits were not saved.
inline constexpr const char* kTextStampUnderEdits =
    "편집 중인 사진에도 글씨가 저장되었지만, 화면의 사진에는 아직 없습니다.\n"
    "지금 편집한 내용을 저장하면 저장된 글씨 위에 덮어쓰게 됩니다.";

enum class SaveOutcome {
  kNothingToSave,  // no unsaved change
  kSaved,
  kDeclined,  // the user answered Cancel
  kFailed,    // the file could not be written; the photo stays open as it was
};

// What the editor did about a photo a batch has just written.
enum class RewrittenPhoto {
  kNotOpen,           // another photo
  kReloaded,          // the open photo had no unsaved change: it shows the stamp now
  kEditsWouldReplace  // unsaved changes stay; saving them writes over the stamp
};

class EditorWorkflow {
 public:
  EditorWorkflow(EditorSession& session, MessageAsker& asker) : session_(session), asker_(asker) {}

  // The folder's photos; the list must outlive the editor's use of it.
  void SetPhotos(const PhotoList* photos) { photos_ = photos; }
  const PhotoList* Photos() const { return photos_; }
  int PhotoCount() const { return photos_ ? static_cast<int>(photos_->size()) : 0; }
  PhotoItem* Record(int k) const;
  PhotoItem* Current() const { return Record(EditorIndex); }

  int EditorIndex = 0;
  bool EditorBusy = false;
  bool KeepOriginal = true;  // cbSyn
  bool IsNt6 = false;

  // Hooks the window fills in.
  std::function<void()> onOpened;                   // strip and view refresh
  std::function<void(PhotoItem&)> remakeThumbnail;  // measure the written file again
  std::function<void()> onListChanged;              // the folder list repaints its cells
  // An edit of a photo that is not a JPEG went into this new file beside it: the folder list
  // shows it.
  std::function<void(const std::string& path)> onFileAdded;
  std::function<void()> onLeavePhoto;               // the navigator unlinks and hides
  std::function<void(const std::string&)> onError;  // a load or write failed

  // Runs `decode` off the window thread and hands its result to `done` on that thread later
  // (never, once cancelled). Without one a photo is read at once (the tool, logic tests).
  using DecodeRunner = std::function<void(std::function<DecodedPhoto()> decode,
                                          std::function<void(DecodedPhoto)> done)>;
  DecodeRunner runDecode;
  std::function<void(bool)> onDecoding;  // a photo is being read (true), then taken (false)
  // A photo is being read: the strip and the buttons wait for it.
  bool Decoding() const { return decoding_; }

  void EnterEditor(int k);
  // Opens the current record's photo; with a runner the photo shows once it is read.
  void OpenInEditor();
  // d: offset; a strip cell passes cellHasPicture, the buttons true. False when ignored, and
  // when the save it offered failed (the photo stays open with its edits).
  bool StepToPhoto(int d, bool cellHasPicture = true);
  bool StepPrevious() { return EditorIndex > 0 && StepToPhoto(-1); }
  bool StepNext() { return EditorIndex + 1 < PhotoCount() && StepToPhoto(+1); }
  // The overlay is burnt into a copy; only a written copy becomes the photo (reopened from the
  // file with reopen), so a failed write leaves objects, layers and the history as they were.
  SaveOutcome SaveEdits(bool reopen);
  // A batch has written r: the open photo is reloaded when it has no unsaved change.
  RewrittenPhoto PhotoRewritten(const PhotoItem& r);
  void ResetPhoto();
  void UndoStep() { session_.UndoStep(); }

  // Stamps; InsertDate with useExifDate asks the photo's capture date and tells the user
  // when it has none. Both return false when nothing was stamped.
  bool InsertCaption(const std::string& text, const FontSpec& font, Rgb colour, int sizeChoice);
  bool InsertDate(bool useExifDate, const std::string& pickedDate, const FontSpec& font, Rgb colour,
                  int sizeChoice);
  std::string DateText;  // the date text last determined

  EditorSession& Session() { return session_; }

 private:
  EditorSession& session_;
  MessageAsker& asker_;
  const PhotoList* photos_ = nullptr;
  bool decoding_ = false;
  int decodeCount_ = 0;  // only the newest read is taken

  // Reads the photo at path (through the runner when there is one), then `take` it.
  void ReadPhoto(const std::string& path, std::function<void(DecodedPhoto)> take);
  void EndRead();
};

}  // namespace brimvale
