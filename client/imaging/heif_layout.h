#pragma once
// The size of a HEIF file's primary picture as shown, its colour boxes and where its HEVC
// thumbnail images lie, read from the item boxes at the start of the file without a decoder:
// enough to name and check a thumbnail cache entry, so that a photo already cached never
// reaches the decoding library, and to decode a thumbnail image without it. Anything this
// reader does not follow is left to the library (kUnknown, or `direct` unset), never guessed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimvale {

// An item's colour boxes ('colr'). Byte positions are within the bytes given.
struct HeifColour {
  bool known = true;  // false: boxes this reader does not follow (two of a kind, damaged)
  bool icc = false;   // an ICC profile ('prof' or 'rICC')
  std::size_t iccAt = 0;
  std::size_t iccSize = 0;
  bool nclx = false;
  std::uint16_t primaries = 2;
  std::uint16_t transfer = 2;
  std::uint16_t matrix = 2;
  bool fullRange = false;
};

// Where an item's bytes lie in the file.
struct HeifExtent {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// A thumbnail item of the primary picture ('thmb' reference).
struct HeifThumbnailItem {
  // Whether this reader can hand the item to an HEVC decoder: a single coded picture ('hvc1')
  // stored in the file, with a size and at most turns (no mirror, no crop). The others are left to
  // the library, as is every thumbnail of a file holding one of them.
  bool direct = false;
  int width = 0;  // as shown, by the same rule as the primary's
  int height = 0;
  std::vector<int> steps;    // its turns in order, as EXIF orientations
  std::size_t configAt = 0;  // the 'hvcC' box's body within the bytes given
  std::size_t configSize = 0;
  std::vector<HeifExtent> extents;
  HeifColour colour;
};

struct HeifLayout {
  int width = 0;  // the coded size (ispe) turned by the rotation box (irot)
  int height = 0;
  HeifColour colour;  // the primary picture's
  std::vector<HeifThumbnailItem> thumbnails;
  bool thumbnailsDirect = false;  // every thumbnail (if any) has `direct` set
  // Where the primary's first Exif item ('cdsc' reference) lies; empty when it has none stored
  // in the file.
  std::vector<HeifExtent> exif;
};

enum class HeifLayoutRead {
  kOk,
  kNeedMore,  // the item boxes go on past the bytes given: read up to `needed` and ask again
  kUnknown,   // damaged, or described in a way left to the library (a crop box, a derived item)
};

// The item boxes are read only when they end within this many bytes of the file's start.
constexpr std::size_t kHeifLayoutLimit = std::size_t{1} << 20;

// data: the file's first `size` bytes. Every length in the file is checked against them.
HeifLayoutRead ReadHeifLayout(const std::uint8_t* data, std::size_t size, HeifLayout& layout,
                              std::size_t& needed);

}  // namespace brimvale
