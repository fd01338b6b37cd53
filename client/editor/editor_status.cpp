#include "client/editor/editor_status.h"

#include "client/library/photo_status.h"
#include "common/rounding.h"

namespace brimvale {

std::string EditorStatusText(const PhotoItem& r, int width, int height) {
  const std::int64_t kb = DivRoundHalfEven(r.FileSize, 1024);  // as the explorer's line
  const std::string gap = "    ";
  return r.FileName + gap + FormatFileTime(r.FileTime) + gap + std::to_string(width) + "x" +
         std::to_string(height) + gap + std::to_string(kb) + "KB";
}

}  // namespace brimvale
