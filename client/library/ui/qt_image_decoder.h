#pragma once
// Pictures other than JPEG and BMP (a PNG or GIF named like a photo) through Qt's image
// readers, for the thumbnail maker. Safe on the loader's thread.
#include "client/library/thumbnail.h"

namespace brimvale {

OtherImageDecoder QtImageDecoder();

}  // namespace brimvale
