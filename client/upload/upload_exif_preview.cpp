/*
 * Extracts the small JPEG stored in a photo's EXIF block without decoding the photo itself.
 * ReadUploadExifPreview walks the file's segments and hands each APP1 payload to
 * UploadExifPreviewFromApp1, which follows the offsets from the first directory to the second and
 * copies the bytes found there. Offsets come from the file, so Tiff checks each read against the
 * block's end. Failures give an empty vector.
 */
#include "client/upload/upload_exif_preview.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace brimvale {
namespace {

constexpr std::uint16_t kTagPreviewOffset = 0x0201;
constexpr std::uint16_t kTagPreviewLength = 0x0202;
// Markers before the EXIF block are few and small; a file that has not shown it by then has
// none worth looking for.
constexpr int kMaxSegmentsBeforeExif = 16;

// A view that owns nothing: p must outlive it. Positions count from the byte-order mark, six bytes
// into the payload, as TIFF offsets do.
struct Tiff {
  const std::uint8_t* p;
  std::size_t n;
  bool big;
  bool U16(std::size_t at, std::uint16_t& v) const {
    // Testing at > n first keeps the unsigned n - at from wrapping.
    if (at > n || n - at < 2) return false;
    v = big ? std::uint16_t(p[at] << 8 | p[at + 1]) : std::uint16_t(p[at + 1] << 8 | p[at]);
    return true;
  }
  bool U32(std::size_t at, std::uint32_t& v) const {
    if (at > n || n - at < 4) return false;
    v = big ? std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 |
                  std::uint32_t(p[at + 2]) << 8 | p[at + 3]
            : std::uint32_t(p[at + 3]) << 24 | std::uint32_t(p[at + 2]) << 16 |
                  std::uint32_t(p[at + 1]) << 8 | p[at];
    return true;
  }
  // A SHORT or LONG value held in the entry at `entry`.
  bool Value(std::size_t entry, std::uint32_t& v) const {
    std::uint16_t type = 0;
    if (!U16(entry + 2, type)) return false;
    // A SHORT fills only the first two bytes of the value field. Big-endian 160 is 00 A0 00 00,
    // which U32 would read as 10485760.
    if (type == 3) {
      std::uint16_t s = 0;
      if (!U16(entry + 8, s)) return false;
      v = s;
      return true;
    }
    return type == 4 && U32(entry + 8, v);
  }
};

}  // namespace

std::vector<std::uint8_t> UploadExifPreviewFromApp1(const std::uint8_t* data, std::size_t size) {
  if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return {};
  Tiff t{data + 6, size - 6, false};
  if (t.p[0] == 'M' && t.p[1] == 'M')
    t.big = true;
  else if (!(t.p[0] == 'I' && t.p[1] == 'I'))
    return {};
  std::uint32_t ifd0 = 0, ifd1 = 0;
  std::uint16_t count = 0;
  // The link to the next directory follows the 12-byte entries: with ifd0 8 and two entries it is
  // at 8 + 2 + 24 = 34. From here count belongs to ifd1.
  if (!t.U32(4, ifd0) || !t.U16(ifd0, count) || !t.U32(ifd0 + 2 + 12 * std::size_t{count}, ifd1) ||
      ifd1 == 0 || ifd1 == ifd0 || !t.U16(ifd1, count))
    return {};
  std::uint32_t offset = 0, length = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd1 + 2 + 12 * i;
    std::uint16_t tag = 0;
    if (!t.U16(entry, tag)) return {};
    if (tag == kTagPreviewOffset && !t.Value(entry, offset)) return {};
    if (tag == kTagPreviewLength && !t.Value(entry, length)) return {};
  }
  // A tag that was not found leaves its 0 and ends here. With t.n 1000 and offset 900, a length of
  // 101 is refused, since 100 bytes remain.
  if (offset == 0 || length < 4 || offset > t.n || t.n - offset < length) return {};
  const std::uint8_t* jpeg = t.p + offset;
  if (jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
  return {jpeg, jpeg + length};
}

std::vector<std::uint8_t> ReadUploadExifPreview(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return {};
  std::uint8_t head[4];
  if (std::fread(head, 1, 2, f.get()) != 2 || head[0] != 0xFF || head[1] != 0xD8) return {};
  for (int i = 0; i < kMaxSegmentsBeforeExif; ++i) {
    if (std::fread(head, 1, 4, f.get()) != 4 || head[0] != 0xFF) return {};
    const int marker = head[1];
    // The big-endian length counts its own two bytes: 00 10 means 16, so 14 bytes follow. Below 2,
    // length - 2 would wrap.
    const std::size_t length = std::size_t{head[2]} << 8 | head[3];
    if (marker == 0xDA || marker == 0xD9 || length < 2) return {};  // pictures begin: no EXIF
    if (marker == 0xE1) {
      std::vector<std::uint8_t> payload(length - 2);
      if (std::fread(payload.data(), 1, payload.size(), f.get()) != payload.size()) return {};
      std::vector<std::uint8_t> preview = UploadExifPreviewFromApp1(payload.data(), payload.size());
      if (!preview.empty()) return preview;
      continue;  // an XMP block, say: the EXIF one may follow
    }
    // Seeking past the end can succeed; the next fread then comes up short and ends the walk.
    if (std::fseek(f.get(), static_cast<long>(length - 2), SEEK_CUR) != 0) return {};
  }
  return {};
}

}  // namespace brimvale
