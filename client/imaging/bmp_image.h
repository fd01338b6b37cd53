#pragma once
// Our BMP reader and writer: the thumbnail picture lives in memory as a BMP file image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

// A BMP file image of the picture: BGRA pictures as 32 bits per pixel with an alpha channel
// (BITMAPV5HEADER, bit-field masks, sRGB), RGB pictures as 24 bits per pixel; rows bottom-up.
std::vector<std::uint8_t> EncodeBmp(const Image& image);

// Reads 24- and 32-bit BMP images (info headers of 12 to 124 bytes, bit fields, top-down or
// bottom-up) into a BGRA picture; a 32-bit image without an alpha mask is opaque.
// False with error set for anything else or for bytes that do not hold a whole picture.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Image& out,
               std::string* error = nullptr);

// Just the pixel size of a BMP image; false when the header is not one DecodeBmp reads.
bool ProbeBmpSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

}  // namespace brimvale
