#pragma once
// Pictures other than JPEG and BMP (a PNG or GIF named like a photo) through Qt's image
// readers, for the thumbnail maker. Safe on the loader's thread.
#include "client/imaging/image_formats.h"

namespace brimvale {

OtherImageDecoder QtImageDecoder();

}  // namespace brimvale
