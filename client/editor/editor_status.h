#pragma once
// The status line while a photo is in the editor: as the explorer's line for that photo, but
// with the pixel size the save would write (after a turn, the turned size).
#include <string>

#include "client/order/photo_item.h"

namespace brimvale {

// "a.jpg    2008-05-01 13:45:10    2000x3008    2345KB"
std::string EditorStatusText(const PhotoItem& r, int width, int height);

}  // namespace brimvale
