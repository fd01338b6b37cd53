/*
 * Folds the editor's steps into the one orientation a save may apply to the stored JPEG. Opened
 * starts the tracking afresh, and Source reads it without changing it, giving a turn only when
 * nothing rules one out.
 */
#include "client/editor/save_tracking.h"

#include "client/editor/lossless_turn.h"
#include "client/editor/photo_file.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"

namespace brimvale {

void SaveTracking::Clear() {
  openedPath_.clear();
  openedStamp_.reset();
  openedJpeg_ = false;
  steps_.clear();
  onlyTurns_ = true;
}

void SaveTracking::Opened(const std::string& path) {
  openedPath_ = path;
  openedStamp_ = StampOfFile(path);
  openedJpeg_ = IsJpegFile(path);
  openedOrientation_ = openedJpeg_ ? ReadPhotoOrientation(path) : kOrientationUpright;
  steps_.clear();
  onlyTurns_ = true;
}

SaveSource SaveTracking::Source(bool overlay) const {
  SaveSource source;
  source.path = openedPath_;
  source.asOpened = openedStamp_;
  if (!openedJpeg_ || !onlyTurns_ || overlay || openedPath_.empty()) return source;
  int turn = openedOrientation_;
  for (int step : steps_) {
    // One step of 0 leaves source.turn unset, so SavePhoto needs the picture itself.
    if (step == 0) return source;
    turn = ComposeOrientations(turn, step);
  }
  source.turn = turn;
  return source;
}

}  // namespace brimvale
