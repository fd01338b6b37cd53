// The marker walk on arbitrary bytes: no read outside the buffer, and every segment lies after
// the one before, starts with 0xFF and its code, and carries its length; so the walk ends.
// links: brimvale_metadata
#include "client/metadata/jpeg_segments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::MemoryByteSource source(data, size);
  brimvale::JpegSegmentReader reader(source);
  if (!reader.Start()) return 0;
  std::uint64_t after = 2;
  brimvale::JpegSegment segment;
  while (reader.Next(segment) == brimvale::JpegStep::kSegment) {
    if (segment.at < after || segment.at + 1 >= size || data[segment.at] != 0xFF ||
        data[segment.at + 1] != segment.marker || segment.payloadAt != segment.at + 4 ||
        reader.Position() != segment.End() || segment.End() <= after)
      std::abort();
    const std::string bytes = reader.Bytes(segment);
    if (reader.Whole(segment) != !bytes.empty()) std::abort();
    if (!bytes.empty() && reader.Payload(segment).size() != segment.payloadSize) std::abort();
    after = segment.End();
  }
  return 0;
}
