#pragma once
// The pixel size of a JPEG from its frame header, without decoding the picture.
#include <cstdint>
#include <string>

#include "client/metadata/byte_source.h"

namespace brimvale {

// Walks the markers from the start of image to the first frame header (0xC0..0xCF except
// 0xC4, 0xC8 and 0xCC) and stores its height and width. The outputs are written only when a
// frame header is found; otherwise they keep the caller's values.
void ProbeJpegSize(ByteSource& source, std::uint16_t& width, std::uint16_t& height);

// The same on a file; false with `error` set when the file cannot be opened.
bool ProbeJpegSize(const std::string& path, std::uint16_t& width, std::uint16_t& height,
                   std::string* error = nullptr);

// "3008x2000": the resolution text of a record.
std::string ResolutionText(std::uint16_t width, std::uint16_t height);

}  // namespace brimvale
