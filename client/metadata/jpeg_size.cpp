#include "client/metadata/jpeg_size.h"

#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

// Start-of-frame markers: every C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

}  // namespace

void ProbeJpegSize(ByteSource& source, std::uint16_t& width, std::uint16_t& height) {
  JpegSegmentReader reader(source);
  if (!reader.Start()) return;
  JpegSegment segment;
  // The compressed data after a start of scan holds no frame header.
  while (reader.Next(segment) == JpegStep::kSegment && segment.marker != kJpegSos) {
    if (!IsFrameHeader(segment.marker)) continue;
    ByteCursor in(source);
    in.Seek(static_cast<std::int64_t>(segment.payloadAt) + 1);  // after the sample precision
    std::uint16_t h = 0, w = 0;
    if (in.ReadBigEndianWord(h) && in.ReadBigEndianWord(w)) {
      height = h;
      width = w;
    }
    return;
  }
}

bool ProbeJpegSize(const std::string& path, std::uint16_t& width, std::uint16_t& height,
                   std::string* error) {
  FileByteSource file;
  if (!file.Open(path, error)) return false;
  ProbeJpegSize(file, width, height);
  return true;
}

std::string ResolutionText(std::uint16_t width, std::uint16_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace brimvale
