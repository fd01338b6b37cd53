/*
 * Joins the ICC profile chunks found in a JPEG's APP2 segments, and cuts a profile into such
 * payloads. Both directions share one layout: the 12-byte tag, a chunk number counted from 1, the
 * total, then the profile bytes. Reading sorts chunks by number into slots and joins them only
 * when no slot is left empty.
 */
#include "client/imaging/jpeg_icc.h"

#include <algorithm>
#include <cstring>

#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

constexpr char kIccTag[] = "ICC_PROFILE";  // and its terminating zero: 12 bytes
constexpr std::size_t kTagBytes = sizeof kIccTag;
// The largest segment payload less the tag and the two count bytes: 65533 - 12 - 2 = 65519.
constexpr std::size_t kChunkMax = 65533 - kTagBytes - 2;

}  // namespace

bool ReadJpegIccProfile(const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& icc) {
  icc.clear();
  MemoryByteSource source(data, size);
  JpegSegmentReader reader(source);
  if (!reader.Start()) return false;
  std::vector<std::vector<std::uint8_t>> chunks;
  int count = 0;
  JpegSegment segment;
  // Up to the scan, or a segment cut off: what was seen is used.
  while (reader.Next(segment) == JpegStep::kSegment && segment.marker != kJpegSos &&
         reader.Whole(segment)) {
    const std::uint8_t* payload = data + segment.payloadAt;
    const std::size_t payloadSize = segment.payloadSize;
    // Requires at least one profile byte after the 14-byte header, so an empty slot can only mean
    // a chunk not seen yet.
    if (segment.marker == kJpegApp2 && payloadSize > kTagBytes + 2 &&
        std::memcmp(payload, kIccTag, kTagBytes) == 0) {
      const int number = payload[kTagBytes];
      const int total = payload[kTagBytes + 1];
      // The first chunk's total sizes the slots, so a later one must repeat it; number 3 of 2
      // would index past the end.
      if (total == 0 || number == 0 || number > total || (count != 0 && total != count))
        return false;
      if (count == 0) {
        count = total;
        chunks.assign(static_cast<std::size_t>(count), {});
      }
      auto& chunk = chunks[static_cast<std::size_t>(number - 1)];
      if (!chunk.empty()) return false;  // the same number twice
      chunk.assign(payload + kTagBytes + 2, payload + payloadSize);
    }
  }
  if (count == 0) return false;
  for (const auto& chunk : chunks)
    if (chunk.empty()) return false;
  // Joined in slot order, whatever the order in the file. icc is untouched until here, so the
  // failures above leave it empty.
  for (const auto& chunk : chunks) icc.insert(icc.end(), chunk.begin(), chunk.end());
  return true;
}

std::vector<std::vector<std::uint8_t>> JpegIccSegments(const std::vector<std::uint8_t>& icc) {
  std::vector<std::vector<std::uint8_t>> out;
  if (icc.empty()) return out;
  // Rounds up: 70000 bytes give 2 chunks, one of 65519 and one of 4481. The total must fit in one
  // byte, hence the limit of 255.
  const std::size_t count = (icc.size() + kChunkMax - 1) / kChunkMax;
  if (count > 255) return out;  // no profile is that large; leave it out rather than cut it
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = i * kChunkMax;
    const std::size_t n = std::min(kChunkMax, icc.size() - from);
    std::vector<std::uint8_t> segment(kIccTag, kIccTag + kTagBytes);
    segment.push_back(static_cast<std::uint8_t>(i + 1));
    segment.push_back(static_cast<std::uint8_t>(count));
    segment.insert(segment.end(), icc.begin() + static_cast<std::ptrdiff_t>(from),
                   icc.begin() + static_cast<std::ptrdiff_t>(from + n));
    out.push_back(std::move(segment));
  }
  return out;
}

}  // namespace brimvale
