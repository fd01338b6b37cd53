#pragma once
// What a save needs to know of the editor's photo besides its pixels: the file it came from,
// as that file was then, and whether every step since is a turn or a mirror, so that the save
// can move the JPEG's coefficients instead of encoding the picture again.
#include <optional>
#include <string>
#include <vector>

#include "client/editor/photo_save.h"

namespace brimvale {

class SaveTracking {
 public:
  // Nothing opened from a file (a picture in hand, or a failed open).
  void Clear();
  // The photo at path was opened or reloaded: its stamp and EXIF Orientation, no steps yet.
  void Opened(const std::string& path);
  // Each undo entry's step, in order: its orientation for a turn or mirror, 0 for any other.
  void Step(int orientation) { steps_.push_back(orientation); }
  void Undone() {
    if (!steps_.empty()) steps_.pop_back();
  }
  // The picture no longer follows from the file and the steps (a step that left no entry to
  // follow it by, a burned overlay, a failed reload).
  void Diverged() { onlyTurns_ = false; }

  // The file for the save, with the turn that gives the picture from the file as stored while
  // every step is a turn or mirror (undone steps do not count) and nothing is laid over it.
  SaveSource Source(bool overlay) const;

 private:
  std::string openedPath_;     // empty: not opened from a file
  int openedOrientation_ = 1;  // the file's EXIF Orientation, applied on opening
  bool openedJpeg_ = false;
  std::optional<FileStamp> openedStamp_;
  std::vector<int> steps_;
  bool onlyTurns_ = true;
};

}  // namespace brimvale
