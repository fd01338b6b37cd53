// A HEIF file's HEVC thumbnail images decoded straight from its bytes, over any bytes. No crash,
// no abort; a picture only of its item's size; a stream larger than its item never decoded (the
// run's -rss_limit_mb and -timeout flag one that is).
// links: brimvale_imaging
#include "client/imaging/hevc_thumbnail.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/imaging/heif_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::HeifLayout layout;
  std::size_t needed = 0;
  if (brimvale::ReadHeifLayout(data, size, layout, needed) != brimvale::HeifLayoutRead::kOk)
    return 0;
  for (const brimvale::HeifThumbnailItem& t : layout.thumbnails) {
    if (!t.direct) continue;
    brimvale::Image rgb;
    std::string error;
    // No file behind the bytes: an extent past them is not read.
    if (brimvale::DecodeHevcThumbnail("", data, size, t, rgb, error) ==
            brimvale::HevcThumbnailRead::kOk &&
        (rgb.width != t.width || rgb.height != t.height))
      std::abort();
  }
  return 0;
}
