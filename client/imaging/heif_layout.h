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
  int codedWidth = 0;  // its 'ispe': the size its coded picture must have
  int codedHeight = 0;
  int turn = 1;              // its turns folded into one, as an EXIF orientation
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
};

enum class HeifLayoutRead {
  kOk,
  kNeedMore,  // the item boxes go on past the bytes given: read up to `needed` and ask again
  kUnknown,   // damaged, or described in a way left to the library (a crop box, a derived item)
  kRefused,   // past a limit below: no photo is made that way, and no library is given it
};

// The item boxes are read only when they end within this many bytes of the file's start.
constexpr std::size_t kHeifLayoutLimit = std::size_t{1} << 20;

// What a photo's item boxes may hold. A phone's photo has a few dozen items (the tiles of its
// grid among them), each stored in one or two extents and described by under ten properties;
// a file past these is refused rather than read at any length.
constexpr std::size_t kHeifItemsMax = 4096;
constexpr std::size_t kHeifExtentsPerItemMax = 64;
constexpr std::size_t kHeifPropertiesPerItemMax = 32;

// data: the file's first `size` bytes. Every length in the file is checked against them.
HeifLayoutRead ReadHeifLayout(const std::uint8_t* data, std::size_t size, HeifLayout& layout,
                              std::size_t& needed);

// How many times this process has read item boxes whole (a read that asks for more bytes does
// not count): a photo's are read once, however many of its pictures are made.
std::uint64_t HeifLayoutsRead();

}  // namespace brimvale
