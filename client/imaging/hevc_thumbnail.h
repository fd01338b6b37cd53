#pragma once
// A HEIF file's HEVC thumbnail image decoded straight from the file: its bytes found by the item
// boxes (heif_layout.h), decoded by the HEVC decoder alone. Phones write one with every photo;
// going through the HEIF library instead sets up the whole file (a buffer the size of the
// photo's data) for a picture of a few tens of kilobytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/imaging/heif_layout.h"
#include "client/imaging/image.h"

namespace brimvale {

enum class HevcThumbnailRead {
  kOk,
  kNotTaken,  // not a picture this path takes (or could read): the HEIF library may decode it
  kRefused,   // its bytes contradict its item (a larger picture than it claims): no decoder may
};

// Decodes item (of a layout read from `head`, the file's first `headSize` bytes) into rgb,
// upright (its turns applied), its YCbCr turned into RGB as its colour box says. The size its
// parameter sets announce is checked against the item's before any pixel is decoded.
// kNotTaken, with the reason in error, for a picture this path does not take (not 8-bit 4:2:0,
// a matrix it does not know, a size other than the item's after decoding) or cannot read.
HevcThumbnailRead DecodeHevcThumbnail(const std::string& path, const std::uint8_t* head,
                                      std::size_t headSize, const HeifThumbnailItem& item,
                                      Image& rgb, std::string& error);

}  // namespace brimvale
