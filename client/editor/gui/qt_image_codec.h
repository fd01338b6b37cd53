#pragma once
// The editor's reader and writer for PNG and GIF on Qt's image plugins (QtGui only).
#include "client/editor/photo_file.h"

namespace brimvale {

OtherImageCodec QtImageCodec();

}  // namespace brimvale
