#pragma once
// Stamping every photo of a folder at once: each photo is loaded, stamped in the corner and
// written back in place (atomically, EXIF kept). A photo that fails is reported by name and
// the others go on. StampBatch does it one photo per step, so a window can show progress
// and stay responsive between photos.
#include <functional>
#include <string>
#include <vector>

#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"
#include "client/editor/stamp_text.h"
#include "client/order/photo_lists.h"

namespace brimvale {

struct StampStyle {
  FontSpec font;
  Rgb colour;
  int sizeChoice = kDefaultSizeChoice;
  TextPainter paintText;  // draws the stamp; without one every photo fails
};

struct BatchResult {
  int stamped = 0;
  int skipped = 0;
  std::vector<std::string> failed;       // "name: reason"
  std::vector<std::string> leftOut;      // "name: why": photos left alone that the user would miss
  std::vector<std::string> savedBeside;  // new files beside photos that are not JPEGs
};

// Why the photo open in the editor was left out of a batch.
inline constexpr const char* kLeftOutUnderEdits =
    "편집 중인 사진에 저장하지 않은 편집 내용이 있어 제외했습니다. 편집 내용을 저장한 뒤 다시 "
    "적용하세요.";

struct BatchHooks {
  std::function<void(int done, int total)> progress;
  std::function<void(PhotoItem&)> remakeThumbnail;
  OtherImageCodec codec;      // the photos neither JPEG nor BMP (none: they fail)
  bool keepOriginal = false;  // each photo's first original is kept in "ORIGIN" before its write
};

// Stamps text onto one picture file (loaded, stamped, written back; a photo that is not a JPEG
// into a new JPEG beside it, whose path savedTo gets).
bool StampFile(const std::string& path, const std::string& text, const StampStyle& style,
               std::string* error = nullptr, const OtherImageCodec& codec = {},
               bool keepOriginal = false, std::string* savedTo = nullptr);

// The text for a photo; false (error set) when it has none to give.
using StampTextFor = std::function<bool(PhotoItem&, std::string& text, std::string& error)>;

class StampBatch {
 public:
  // skipIndex: the photo open in the editor with unsaved edits (-1: none). The list must
  // outlive the batch.
  StampBatch(const PhotoList& photos, int skipIndex, StampTextFor textFor, StampStyle style,
             BatchHooks hooks);

  // One photo (progress told before it, and once more after the last).
  void Step();
  bool Done() const { return next_ > total_; }
  const BatchResult& Result() const { return result_; }

 private:
  const PhotoList& photos_;
  int skipIndex_;
  StampTextFor textFor_;
  StampStyle style_;
  BatchHooks hooks_;
  int total_;
  int next_ = 0;  // total_: the closing progress is still to be told
  BatchResult result_;
};

StampBatch CaptionBatch(const PhotoList& photos, int skipIndex, std::string text,
                        const StampStyle& style, BatchHooks hooks);
StampBatch DateBatch(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                     std::string sharedDate, const StampStyle& style, BatchHooks hooks,
                     std::string* lastDate);

// skipIndex: the photo open in the editor with unsaved edits (-1: none).
BatchResult CaptionAllInFolder(const PhotoList& photos, int skipIndex, const std::string& text,
                               const StampStyle& style, const BatchHooks& hooks = {});

// perPhotoDate: each photo's own date (EXIF, else file date); otherwise every photo gets
// sharedDate. lastDate receives the date of the last photo stamped.
BatchResult DateAllInFolder(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                            const std::string& sharedDate, const StampStyle& style,
                            const BatchHooks& hooks = {}, std::string* lastDate = nullptr);

}  // namespace brimvale
