#include "client/metadata/jpeg_size.h"

namespace brimvale {
namespace {

// Start-of-frame markers: every C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool HasNoSegment(std::uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

}  // namespace

void ProbeJpegSize(ByteSource& source, std::uint16_t& width, std::uint16_t& height) {
  ByteCursor in(source);
  std::uint8_t soi[2];
  if (!in.Read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return;

  std::uint8_t b = 0;
  bool delivered = in.ReadByte(b);
  // Every pass reads at least one byte further than the pass before, so the walk ends.
  while (delivered && b == 0xFF) {
    delivered = in.ReadByte(b);  // the marker code
    if (!delivered) break;
    if (b == 0xFF) continue;  // fill byte
    if (IsFrameHeader(b)) {
      in.Skip(3);  // segment length and sample precision
      std::uint16_t h = 0, w = 0;
      if (in.ReadBigEndianWord(h) && in.ReadBigEndianWord(w)) {
        height = h;
        width = w;
      }
      break;
    }
    if (HasNoSegment(b)) {
      b = 0xFF;
      continue;
    }
    std::uint16_t length = 0;
    if (!in.ReadBigEndianWord(length)) break;
    // A length below 2 steps back into the length field; the byte read there is not 0xFF.
    in.Skip(static_cast<std::int64_t>(length) - 2);
    std::uint8_t next = 0;
    if (in.ReadByte(next)) b = next;  // else b keeps the marker code and the walk ends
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
