#pragma once
// The metadata an edited photo keeps. The editor shows and saves a photo upright, so the saved
// file carries the original EXIF block rewritten for upright pixels (Orientation 1, the new
// size, no stale embedded thumbnail) and the original colour profile (APP2 ICC segments).
#include <string>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

struct KeptMetadata {
  std::string exif;              // the APP1 "Exif" segment, marker and length included
  std::vector<std::string> icc;  // the APP2 "ICC_PROFILE" segments, in file order
};

// Read before the file is replaced; empty for a file without them or not a JPEG.
KeptMetadata ReadKeptMetadata(const std::string& path);

// The segments to place after the start marker of the saved JPEG of `saved`.
std::string UprightSegments(const KeptMetadata& kept, const Image& saved);

}  // namespace brimvale
