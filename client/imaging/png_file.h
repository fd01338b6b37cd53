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

// Reads a PNG of any colour type into 8-bit RGB (alpha dropped) and the text chunks (tEXt,
// zTXt, iTXt) whose keys the thumbnail standard defines: the first of each key, 32 KB at most;
// other text is skipped unread. False for a missing, damaged or truncated file, one larger than
// maxSide on a side, and anything at path but a regular file (links are not followed).
// Whatever the bytes, a read costs a few MB at most.
bool ReadPngFile(const std::string& path, Image& rgb, PngText& text, int maxSide = 4096);
// The same on bytes in hand.
bool ReadPng(const std::uint8_t* data, std::size_t size, Image& rgb, PngText& text,
             int maxSide = 4096);

// The pixel size in a PNG's header (its first bytes); false when they do not start a PNG.
bool ProbePngSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

// Writes an RGB picture with the given tEXt chunks (before the pixels). False on a write error.
bool WritePng(std::FILE* out, const Image& rgb, const PngText& text);

}  // namespace brimvale
