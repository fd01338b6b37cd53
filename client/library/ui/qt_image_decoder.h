#pragma once
// Pictures other than JPEG and BMP (a PNG or GIF named like a photo) through Qt's image
// readers, for the thumbnail maker. Call once at start-up, before the thumbnail loader runs.

namespace brimvale {

void InstallQtImageDecoder();

}  // namespace brimvale
