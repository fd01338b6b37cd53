#pragma once
// A photo's EXIF block (the TIFF structure, from its byte-order mark on) as each kind of file
// carries it, and the APP1 segment that carries it in a JPEG we write. A block is at most what
// one APP1 segment holds: a larger one is not carried (nor read into memory).
#include <cstddef>
#include <string>

#include "client/metadata/byte_source.h"

namespace brimvale {

constexpr std::size_t kMaxExifBlockBytes = 65533 - 6;  // an APP1's payload less "Exif\0\0"

// A JPEG's first APP1 "Exif\0\0" segment before the scan, whole.
bool ReadJpegExifBlock(ByteSource& source, std::string& tiff);

// A PNG's eXIf chunk (a leading "Exif\0\0", which some writers add, taken off).
bool ReadPngExifBlock(ByteSource& source, std::string& tiff);

// A HEIF Exif item's bytes: a four-byte offset to the TIFF header, then the block.
bool ExifBlockOfHeifItem(const std::string& item, std::string& tiff);

// The APP1 segment (marker and length included) holding the block; empty when it does not fit
// or is no TIFF structure.
std::string ExifApp1Segment(const std::string& tiff);

}  // namespace brimvale
