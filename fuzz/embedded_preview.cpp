// The EXIF preview of a photo from any bytes: the walk to IFD1 and the decoding, bar trimming
// and shape check of what it points at. No crash, no abort; an offset only inside the bytes
// read, or pointing past them.
// links: brimvale_imaging
#include "client/imaging/embedded_preview.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t offset = 0, length = 0;
  if (!brimvale::FindEmbeddedPreview(data, size, offset, length)) return 0;
  if (offset < size && length <= size - offset) {
    brimvale::Image rgb;
    brimvale::DecodeEmbeddedPreview(data + offset, length, 600, 400, rgb);
  }
  return 0;
}
