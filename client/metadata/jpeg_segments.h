#pragma once
// The one walk over a JPEG's marker segments. Every reader of a JPEG's headers (size, EXIF,
// colour profile, preview, kept metadata, the DC decoder) takes its segments from here, so that
// they all read a file the same way:
// - a marker is 0xFF and a code; further 0xFF before the code are fill bytes and passed over;
// - TEM (0x01) and RST0..RST7 (0xD0..0xD7) stand alone: no length, nothing to read, passed over;
// - EOI ends the image; a second SOI, a code 0x00 (no marker) and a length below 2 are damage;
// - every other marker carries a length (two bytes, big-endian, counting themselves).
// A segment's payload is not read here; it may run past the end of the source, which the
// caller checks where it matters (Whole()). The walk reads nothing outside the source and every
// step moves forward, so it ends.
#include <cstdint>
#include <string>

#include "client/metadata/byte_source.h"

namespace brimvale {

constexpr std::uint8_t kJpegSos = 0xDA;
constexpr std::uint8_t kJpegApp1 = 0xE1;
constexpr std::uint8_t kJpegApp2 = 0xE2;

struct JpegSegment {
  std::uint8_t marker = 0;        // the code after 0xFF (0 when the source ends before it)
  std::uint64_t at = 0;           // the 0xFF right before the code
  std::uint64_t payloadAt = 0;    // the first byte after the length
  std::uint32_t payloadSize = 0;  // the length less its own two bytes
  std::uint64_t End() const { return payloadAt + payloadSize; }
};

enum class JpegStep {
  kSegment,     // the next segment (a start of scan included: its scan data follows it)
  kEndOfImage,  // EOI
  kCut,         // the source ends inside a marker or a length; `marker` says which when read
  kBroken,      // no marker where one must stand, a second SOI, a code 0, a length below 2
};

class JpegSegmentReader {
 public:
  explicit JpegSegmentReader(ByteSource& source) : source_(source) {}

  // Whether the source starts with SOI (0xFF 0xD8); the walk then goes on after it.
  bool Start();
  // The next segment from the current position, which then lies after its payload.
  JpegStep Next(JpegSegment& segment);
  // Goes on from `pos` (after a scan's data, where the next marker stands).
  void Seek(std::uint64_t pos) { pos_ = pos; }
  std::uint64_t Position() const { return pos_; }

  // Whether the segment's payload lies wholly inside the source.
  bool Whole(const JpegSegment& segment) const { return segment.End() <= source_.Size(); }
  // The segment's payload as far as the source holds it (the caller checks the size).
  std::string Payload(const JpegSegment& segment);
  // The segment as it stands in the file: 0xFF, the code, the length and the payload; empty
  // when it is not whole.
  std::string Bytes(const JpegSegment& segment);

 private:
  bool Byte(std::uint8_t& b);
  ByteSource& source_;
  std::uint64_t pos_ = 0;
};

}  // namespace brimvale
