/*
 * Reads a JPEG header one marker segment at a time over a byte source. Start must succeed first,
 * since it places the position behind the two SOI bytes. Each kSegment from Next then moves that
 * shared position to the end of the payload without reading it. Payload and Bytes fetch by the
 * segment's own offsets and leave the position alone, so they can be called between steps.
 */
#include "client/metadata/jpeg_segments.h"

#include <algorithm>

namespace brimvale {
namespace {

bool StandsAlone(std::uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

}  // namespace

bool JpegSegmentReader::Byte(std::uint8_t& b) {
  if (source_.ReadAt(pos_, &b, 1) != 1) return false;
  ++pos_;
  return true;
}

bool JpegSegmentReader::Start() {
  pos_ = 0;
  std::uint8_t soi[2] = {};
  if (source_.ReadAt(0, soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return false;
  pos_ = 2;
  return true;
}

JpegStep JpegSegmentReader::Next(JpegSegment& segment) {
  segment = {};
  for (;;) {
    std::uint8_t b = 0;
    if (!Byte(b)) return JpegStep::kCut;
    if (b != 0xFF) return JpegStep::kBroken;
    segment.at = pos_ - 1;
    do {
      if (!Byte(b)) return JpegStep::kCut;
      // Moves along with each fill byte, so for FF FF E1 the segment starts at the second FF.
      if (b == 0xFF) segment.at = pos_ - 1;  // fill byte
    } while (b == 0xFF);
    segment.marker = b;
    // Restarts the search; the next marker overwrites what this one left in the segment.
    if (StandsAlone(b)) continue;
    if (b == 0xD9) return JpegStep::kEndOfImage;
    if (b == 0xD8 || b == 0x00) return JpegStep::kBroken;
    std::uint8_t length[2] = {};
    if (source_.ReadAt(pos_, length, 2) != 2) return JpegStep::kCut;
    const unsigned n = static_cast<unsigned>(length[0]) << 8 | length[1];
    if (n < 2) return JpegStep::kBroken;
    segment.payloadAt = pos_ + 2;
    segment.payloadSize = n - 2;
    // The length counts itself: 00 10 gives n = 16, a payload of 14 bytes and a next marker 16
    // bytes past the code.
    pos_ = segment.End();
    return JpegStep::kSegment;
  }
}

std::string JpegSegmentReader::Payload(const JpegSegment& segment) {
  const std::uint64_t size = source_.Size();
  const std::uint64_t have =
      segment.payloadAt >= size
          ? 0
          : std::min<std::uint64_t>(segment.payloadSize, size - segment.payloadAt);
  std::string out(static_cast<std::size_t>(have), '\0');
  // Shrinks the string to what was really read, so a short read leaves no zero padding.
  out.resize(
      source_.ReadAt(segment.payloadAt, reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
  return out;
}

std::string JpegSegmentReader::Bytes(const JpegSegment& segment) {
  if (!Whole(segment)) return {};
  const std::size_t length = segment.payloadSize + 2;
  std::string out{'\xFF', static_cast<char>(segment.marker), static_cast<char>(length >> 8),
                  static_cast<char>(length & 0xFF)};
  out += Payload(segment);
  // Whole only compared sizes; a read that still came up short yields nothing instead of a segment
  // whose length is wrong.
  if (out.size() != length + 2) return {};
  return out;
}

}  // namespace brimvale
