#pragma once
// A photo of any kind as the user sees it: decoded whole through the decoder of its format,
// turned upright (a JPEG's EXIF Orientation; a HEIF's own transforms) and converted to sRGB.
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

// Decodes the whole photo upright in sRGB (RGB), and tells the EXIF Orientation it was turned
// by (1 for formats that turn themselves). False with error set when it cannot be decoded.
bool DecodeUprightPicture(const std::string& path, Image& rgb, std::string* error = nullptr,
                          int* orientation = nullptr);

}  // namespace brimvale
