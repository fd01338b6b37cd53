/*
 * Builds the status line from the photo's list record, taking the pixel size from the caller
 * instead of the record.
 */
#include "client/editor/editor_status.h"

#include "client/library/photo_status.h"

namespace brimvale {

std::string EditorStatusText(const PhotoItem& r, int width, int height) {
  const std::string gap = "    ";  // as the explorer's line
  return r.FileName + gap + FormatFileTime(r.FileTime) + gap + std::to_string(width) + "x" +
         std::to_string(height) + gap + FormatFileSizeKB(r.FileSize);
}

}  // namespace brimvale
