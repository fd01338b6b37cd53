// The EXIF block of a picture saved upright, on arbitrary block contents: no access outside
// the block, the size never changes, and what comes out (when anything does) reads as
// Orientation 1.
// links: brimvale_metadata
#include "client/metadata/exif_upright.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/metadata/exif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65533) return 0;
  std::string segment("\xFF\xE1", 2);
  segment += static_cast<char>((size + 2) >> 8);
  segment += static_cast<char>((size + 2) & 0xFF);
  segment.append(reinterpret_cast<const char*>(data), size);
  const std::string out = brimvale::UprightExifSegment(segment, 4032, 70000);
  if (out.empty()) return 0;
  if (out.size() != segment.size()) std::abort();
  const std::string jpeg = std::string("\xFF\xD8", 2) + out + std::string("\xFF\xD9", 2);
  brimvale::MemoryByteSource source(reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                    jpeg.size());
  if (brimvale::ReadPhotoOrientation(source) != 1) std::abort();
  return 0;
}
