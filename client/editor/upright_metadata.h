#pragma once
// The metadata an edited photo keeps. The editor shows and saves a photo upright, so the saved
// file carries the original's metadata rewritten for upright pixels: the EXIF block (Orientation
// 1, the new size, no stale embedded thumbnail), the XMP packet (the same rules for its tiff and
// exif properties, its thumbnails dropped), the extended XMP as it was, the IPTC/Photoshop
// block without its thumbnail resources, the colour profile (APP2 ICC segments) and comments.
// Segments that only a codec or a camera reads (JFIF, Adobe, multi-picture, maker blocks) go.
#include <string>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

struct KeptMetadata {
  std::string exif;                      // the APP1 "Exif" segment, marker and length included
  std::string xmp;                       // the APP1 XMP packet segment
  std::vector<std::string> extendedXmp;  // APP1 extended XMP segments, in file order
  std::vector<std::string> icc;          // the APP2 "ICC_PROFILE" segments, in file order
  std::vector<std::string> photoshop;    // APP13 "Photoshop 3.0" segments (IPTC inside)
  std::vector<std::string> comments;     // COM segments
};

// Read before the file is replaced; empty for a file without them. Of a photo of another kind
// (HEIC, PNG, ...) only its EXIF block is kept.
KeptMetadata ReadKeptMetadata(const std::string& path);

// The segments to place after the start marker of the saved JPEG of width x height.
std::string UprightSegments(const KeptMetadata& kept, int width, int height);
inline std::string UprightSegments(const KeptMetadata& kept, const Image& saved) {
  return UprightSegments(kept, saved.width, saved.height);
}

// The XMP segment rewritten for an upright picture of width x height (empty: better dropped).
std::string UprightXmpSegment(const std::string& segment, int width, int height);
// The Photoshop segment without its thumbnail resources (as it was when it cannot be parsed).
std::string PhotoshopSegmentWithoutThumbnail(const std::string& segment);

}  // namespace brimvale
