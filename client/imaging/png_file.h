#pragma once
// PNG pictures with text chunks, as the desktop's thumbnail cache stores them (libpng).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "client/imaging/image.h"

namespace brimvale {

using PngText = std::map<std::string, std::string>;

// Reads a PNG of any colour type into 8-bit RGB (alpha dropped) and its text chunks (tEXt,
// zTXt, iTXt). False for a missing, damaged or truncated file, or one larger than
// maxSide on a side.
bool ReadPngFile(const std::string& path, Image& rgb, PngText& text, int maxSide = 4096);
// The same on bytes in hand.
bool ReadPng(const std::uint8_t* data, std::size_t size, Image& rgb, PngText& text,
             int maxSide = 4096);

// Writes an RGB picture with the given tEXt chunks (before the pixels). False on a write error.
bool WritePng(std::FILE* out, const Image& rgb, const PngText& text);

}  // namespace brimvale
