// The size of a HEIF file's primary picture from its item boxes, over any bytes. No crash, no
// abort; a size only when both sides are positive, and a request for more bytes only past the
// bytes given and within the limit.
// links: brimvale_imaging
#include "client/imaging/heif_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::HeifLayout layout;
  std::size_t needed = 0;
  switch (brimvale::ReadHeifLayout(data, size, layout, needed)) {
    case brimvale::HeifLayoutRead::kOk:
      if (layout.width <= 0 || layout.height <= 0) std::abort();
      break;
    case brimvale::HeifLayoutRead::kNeedMore:
      if (needed <= size || needed > brimvale::kHeifLayoutLimit) std::abort();
      break;
    case brimvale::HeifLayoutRead::kUnknown:
      break;
  }
  return 0;
}
