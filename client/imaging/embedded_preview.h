#pragma once
// The preview picture a camera stores inside its JPEG files: the EXIF thumbnail (IFD1, a small
// JPEG). Often letterboxed to 4:3 with black bars, which are trimmed before it is used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

// Where the EXIF preview lies in a JPEG's first bytes (offset from the start of the file, and
// length); false when there is none. The preview itself may lie past `size`.
bool FindEmbeddedPreview(const std::uint8_t* data, std::size_t size, std::size_t& offset,
                         std::size_t& length);

// How far a preview's aspect may be from the photo's.
constexpr double kPreviewShapeTolerance = 0.01;

// Decodes a preview JPEG into RGB, trims uniform black bars, and keeps it only when its aspect
// is within kPreviewShapeTolerance of photoWidth x photoHeight (the photo as stored). False
// otherwise, and for a preview that cannot be decoded.
bool DecodeEmbeddedPreview(const std::uint8_t* jpeg, std::size_t size, int photoWidth,
                           int photoHeight, Image& rgb);

}  // namespace brimvale
