#pragma once
// EXIF blocks for pictures whose pixels are stored upright: the block of a photo the editor
// saved turned (Orientation 1, the new pixel size, no stale embedded thumbnail, everything
// else as it was), and a block of the Orientation tag alone for copies kept in stored pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

// The payload of an APP1 segment ("Exif\0\0" and a TIFF structure) holding only the
// Orientation tag.
std::vector<std::uint8_t> OrientationOnlyExif(int orientation);

// Rewrites an APP1 "Exif" segment (marker and length included)
// for a picture saved upright at width x height: every Orientation entry of the first directory
// becomes 1; ImageWidth/ImageLength there and PixelXDimension/PixelYDimension of the Exif
// directory take the new size; the thumbnail directory (IFD1) is unlinked and its directory and
// picture bytes are cleared. All other bytes stay where they were, so offsets inside maker
// notes keep pointing right. Empty (the block is better dropped) when the first directory
// cannot be read whole inside the block.
std::string UprightExifSegment(const std::string& segment, int width, int height);

}  // namespace brimvale
