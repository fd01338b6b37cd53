#pragma once
// The size of a HEIF file's primary picture as shown, read from the item boxes at the start of
// the file without a decoder: enough to name and check a thumbnail cache entry, so that a photo
// already cached never reaches the decoding library. Anything this reader does not follow is
// left to the library (kUnknown), never guessed.
#include <cstddef>
#include <cstdint>

namespace brimvale {

struct HeifLayout {
  int width = 0;  // the coded size (ispe) turned by the rotation box (irot)
  int height = 0;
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
