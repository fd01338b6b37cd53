// BMP reader on arbitrary bytes: no read outside the buffer; what it reads writes back.
// links: brimvale_imaging
#include "client/imaging/bmp_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::Image img;
  int w = 0, h = 0;
  bool probed = brimvale::ProbeBmpSize(data, size, w, h);
  if (brimvale::DecodeBmp(data, size, img)) {
    if (!probed || w != img.width || h != img.height) std::abort();
    auto again = brimvale::EncodeBmp(img);
    brimvale::Image back;
    if (!brimvale::DecodeBmp(again.data(), again.size(), back) || back.pixels != img.pixels)
      std::abort();
  }
  return 0;
}
