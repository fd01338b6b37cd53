#pragma once
// Turns a decoded picture from its stored pixel grid into the upright one its EXIF
// Orientation describes (and back, for pictures that must be stored as a tag says).
#include "client/imaging/image.h"

namespace brimvale {

// dst becomes src shown as orientation says (any pixel format); dst may not be src.
void OrientImage(const Image& src, int orientation, Image& dst);
// In place (through a buffer of its own when the orientation is not 1).
void OrientImage(Image& image, int orientation);

}  // namespace brimvale
