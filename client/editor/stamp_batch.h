#pragma once
// Stamping every photo of a folder at once: each photo is loaded, stamped in the corner and
// written back in place (atomically, EXIF kept). A photo that fails is reported by name and
// the others go on.
#include <functional>
#include <string>
#include <vector>

#include "client/editor/editor_session.h"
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
  std::vector<std::string> failed;  // "name: reason"
};

struct BatchHooks {
  std::function<void(int done, int total)> progress;
  std::function<void(PhotoItem&)> remakeThumbnail;
};

// Stamps text onto one picture file (loaded, stamped, written back).
bool StampFile(const std::string& path, const std::string& text, const StampStyle& style,
               std::string* error = nullptr);

// skipIndex: the photo open in the editor with unsaved edits (-1: none).
BatchResult CaptionAllInFolder(const PhotoList& photos, int skipIndex, const std::string& text,
                               const StampStyle& style, const BatchHooks& hooks = {});

// perPhotoDate: each photo's own date (EXIF, else file date); otherwise every photo gets
// sharedDate. lastDate receives the date of the last photo stamped.
BatchResult DateAllInFolder(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                            const std::string& sharedDate, const StampStyle& style,
                            const BatchHooks& hooks = {}, std::string* lastDate = nullptr);

}  // namespace brimvale
