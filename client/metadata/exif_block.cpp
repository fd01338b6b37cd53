/*
 * Finds the EXIF block in a JPEG, PNG or HEIF item and wraps one for a JPEG. The three readers
 * differ only in how they locate the bytes; all end in Accept, which strips the identifier, checks
 * the TIFF header and size, and writes the result only on success.
 */
#include "client/metadata/exif_block.h"

#include <cstdint>
#include <cstring>

#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

// The explicit length keeps both zero bytes; a plain literal would end at the first.
const std::string kExifId("Exif\0\0", 6);

bool IsTiff(const std::string& b) {
  return b.size() >= 8 &&
         (b.compare(0, 4, "II\x2A\0", 4) == 0 || b.compare(0, 4, "MM\0\x2A", 4) == 0);
}

// The block without the identifier some writers put before it; false when it is no TIFF
// structure or too large to carry.
bool Accept(std::string bytes, std::string& tiff) {
  if (bytes.compare(0, kExifId.size(), kExifId) == 0) bytes.erase(0, kExifId.size());
  if (!IsTiff(bytes) || bytes.size() > kMaxExifBlockBytes) return false;
  tiff = std::move(bytes);
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

}  // namespace

bool ReadJpegExifBlock(ByteSource& source, std::string& tiff) {
  JpegSegmentReader reader(source);
  if (!reader.Start()) return false;
  JpegSegment segment;
  while (reader.Next(segment) == JpegStep::kSegment && segment.marker != kJpegSos) {
    if (segment.marker != kJpegApp1 || segment.payloadSize < kExifId.size()) continue;
    std::uint8_t id[6] = {};
    if (source.ReadAt(segment.payloadAt, id, sizeof id) != sizeof id ||
        std::memcmp(id, kExifId.data(), sizeof id) != 0)
      continue;
    // The first segment with the identifier decides: if it is cut or refused, no later one is
    // tried.
    return reader.Whole(segment) && Accept(reader.Payload(segment), tiff);
  }
  return false;
}

bool ReadPngExifBlock(ByteSource& source, std::string& tiff) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::uint8_t head[8] = {};
  if (source.ReadAt(0, head, 8) != 8 || std::memcmp(head, kSignature, 8) != 0) return false;
  // Chunk by chunk: length, type, data, CRC; each step moves at least 12 bytes on.
  for (std::uint64_t pos = 8; source.ReadAt(pos, head, 8) == 8;) {
    const std::uint32_t length = BigEndian32(head);
    if (length > 0x7FFFFFFFu || std::memcmp(head + 4, "IEND", 4) == 0) return false;
    if (std::memcmp(head + 4, "eXIf", 4) == 0) {
      // Checked before the buffer is allocated, with room for an identifier that Accept takes off.
      if (length > kMaxExifBlockBytes + kExifId.size()) return false;
      std::string bytes(length, '\0');
      if (source.ReadAt(pos + 8, reinterpret_cast<std::uint8_t*>(bytes.data()), length) != length)
        return false;
      return Accept(std::move(bytes), tiff);
    }
    // Four bytes each of length, type and CRC surround the data: a 13-byte chunk at 8 puts the
    // next at 33.
    pos += 12 + std::uint64_t{length};
  }
  return false;
}

bool ExifBlockOfHeifItem(const std::string& item, std::string& tiff) {
  if (item.size() < 4) return false;
  const std::uint32_t offset = BigEndian32(reinterpret_cast<const std::uint8_t*>(item.data()));
  // The offset counts from after its own four bytes, so 6 means the block starts at byte 10.
  if (offset > item.size() - 4) return false;
  return Accept(item.substr(4 + offset), tiff);
}

std::string ExifApp1Segment(const std::string& tiff) {
  if (!IsTiff(tiff) || tiff.size() > kMaxExifBlockBytes) return {};
  // The length field counts itself but not the marker. The largest block, 65527 bytes, gives
  // 65535, the most two bytes hold.
  const std::size_t length = 2 + kExifId.size() + tiff.size();
  std::string out{'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
  return out + kExifId + tiff;
}

}  // namespace brimvale
