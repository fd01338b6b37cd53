// A thumbnail cache entry, as another program may have left it: any bytes where a PNG is
// expected. No crash, no abort; a picture only within the size limit.
// links: brimvale_imaging
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/imaging/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::Image rgb;
  brimvale::PngText text;
  if (brimvale::ReadPng(data, size, rgb, text, 512) &&
      (rgb.width > 512 || rgb.height > 512 || rgb.pixels.size() != rgb.Stride() * rgb.height))
    std::abort();
  return 0;
}
