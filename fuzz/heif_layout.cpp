// The size of a HEIF file's primary picture from its item boxes, over any bytes. No crash, no
// abort; a size only when both sides are positive, and a request for more bytes only past the
// bytes given and within the limit; a thumbnail handed to the decoder only with a size and its
// configuration and colour profile within the bytes given, and never more items or extents than
// a photo has.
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
      if (layout.colour.icc && layout.colour.iccAt + layout.colour.iccSize > size) std::abort();
      if (layout.thumbnails.size() > brimvale::kHeifItemsMax) std::abort();
      for (const brimvale::HeifThumbnailItem& t : layout.thumbnails) {
        if (!t.direct) continue;
        if (t.width <= 0 || t.height <= 0 || t.extents.empty()) std::abort();
        if (t.extents.size() > brimvale::kHeifExtentsPerItemMax) std::abort();
        if (t.configAt + t.configSize > size) std::abort();
        if (t.colour.icc && t.colour.iccAt + t.colour.iccSize > size) std::abort();
      }
      break;
    case brimvale::HeifLayoutRead::kNeedMore:
      if (needed <= size || needed > brimvale::kHeifLayoutLimit) std::abort();
      break;
    case brimvale::HeifLayoutRead::kUnknown:
    case brimvale::HeifLayoutRead::kRefused:
      break;
  }
  return 0;
}
