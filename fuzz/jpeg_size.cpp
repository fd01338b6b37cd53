// Frame-header probe on arbitrary bytes: no read outside the buffer, always ends.
// links: brimvale_metadata
#include "client/metadata/jpeg_size.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::MemoryByteSource source(data, size);
  std::uint16_t width = 0, height = 0;
  brimvale::ProbeJpegSize(source, width, height);
  return 0;
}
