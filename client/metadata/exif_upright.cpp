#include "client/metadata/exif_upright.h"

#include <algorithm>
#include <cstring>

#include "client/metadata/tiff_tags.h"

namespace brimvale {
namespace {

constexpr std::size_t kTiffStart = 10;  // FF E1, length, "Exif\0\0"
constexpr std::uint32_t kMaxStrips = 4096;

// The TIFF structure inside the segment; every access is checked against its end.
class Tiff {
 public:
  Tiff(std::string& seg)
      : b_(reinterpret_cast<std::uint8_t*>(seg.data()) + kTiffStart), n_(seg.size() - kTiffStart) {
    bigEndian_ = n_ >= 2 && b_[0] == 'M' && b_[1] == 'M';
  }
  bool Has(std::uint64_t at, std::uint64_t size) const { return at + size <= n_; }
  std::uint64_t Size() const { return n_; }

  bool U16(std::uint64_t at, std::uint16_t& v) const {
    if (!Has(at, 2)) return false;
    v = bigEndian_ ? static_cast<std::uint16_t>(b_[at] << 8 | b_[at + 1])
                   : static_cast<std::uint16_t>(b_[at + 1] << 8 | b_[at]);
    return true;
  }
  bool U32(std::uint64_t at, std::uint32_t& v) const {
    std::uint16_t a = 0, b = 0;
    if (!U16(at, a) || !U16(at + 2, b)) return false;
    v = bigEndian_ ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
    return true;
  }
  void Put16(std::uint64_t at, std::uint16_t v) {
    if (!Has(at, 2)) return;
    b_[at + (bigEndian_ ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
    b_[at + (bigEndian_ ? 1 : 0)] = static_cast<std::uint8_t>(v);
  }
  void Put32(std::uint64_t at, std::uint32_t v) {
    Put16(at + (bigEndian_ ? 0 : 2), static_cast<std::uint16_t>(v >> 16));
    Put16(at + (bigEndian_ ? 2 : 0), static_cast<std::uint16_t>(v));
  }
  // Clears [at, at + size) as far as it lies inside.
  void Clear(std::uint64_t at, std::uint64_t size) {
    if (at >= n_) return;
    size = std::min<std::uint64_t>(size, n_ - at);
    std::memset(b_ + at, 0, static_cast<std::size_t>(size));
  }

 private:
  std::uint8_t* b_;
  std::uint64_t n_;
  bool bigEndian_ = false;
};

struct Entry {
  std::uint64_t at = 0;  // offset of the 12 bytes
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0, value = 0;
};

bool ReadEntry(const Tiff& t, std::uint64_t at, Entry& e) {
  e.at = at;
  return t.U16(at, e.tag) && t.U16(at + 2, e.type) && t.U32(at + 4, e.count) &&
         t.U32(at + 8, e.value);
}

// One SHORT when it fits, else one LONG.
void PutDimension(Tiff& t, const Entry& e, std::uint32_t v) {
  const bool asShort = e.type == kTypeShort && v <= 0xFFFF;
  t.Put16(e.at + 2, asShort ? kTypeShort : kTypeLong);
  t.Put32(e.at + 4, 1);
  t.Put32(e.at + 8, 0);
  if (asShort)
    t.Put16(e.at + 8, static_cast<std::uint16_t>(v));
  else
    t.Put32(e.at + 8, v);
}

// The entries of the directory at `at`, up to its count or a tag 0; `linkAt` gets the place
// of the link to the next directory (0 when the count does not tell where it is). False when
// the directory runs past the end of the block: a reader of the whole file would go on into
// the bytes after it, which this cannot rewrite.
template <typename Visit>
bool WalkDirectory(const Tiff& t, std::uint64_t at, bool emptyMeansHundred, Visit visit,
                   std::uint64_t* linkAt = nullptr) {
  std::uint16_t count = 0;
  if (!t.U16(at, count)) return false;
  if (linkAt) *linkAt = count == 0 ? 0 : at + 2 + 12ull * count;
  const unsigned entries = count == 0 && emptyMeansHundred ? kEmptyFirstDirectoryCount : count;
  for (unsigned i = 0; i < entries; ++i) {
    Entry e;
    if (!ReadEntry(t, at + 2 + 12ull * i, e)) return false;
    if (e.tag == 0) break;
    visit(e);
  }
  return true;
}

// The values of a SHORT or LONG entry (inline when they fit in four bytes).
std::vector<std::uint32_t> Values(const Tiff& t, const Entry& e) {
  std::vector<std::uint32_t> out;
  const std::uint32_t n = std::min(e.count, kMaxStrips);
  const std::uint64_t unit = e.type == kTypeShort ? 2 : e.type == kTypeLong ? 4 : 0;
  if (unit == 0) return out;
  const std::uint64_t from = unit * e.count <= 4 ? e.at + 8 : e.value;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint16_t s = 0;
    std::uint32_t l = 0;
    if (unit == 2 ? !t.U16(from + 2 * i, s) : !t.U32(from + 4 * i, l)) break;
    out.push_back(unit == 2 ? s : l);
  }
  return out;
}

// Clears the thumbnail directory at `at` and the picture bytes it points to.
void ClearThumbnailDirectory(Tiff& t, std::uint64_t at) {
  std::uint32_t jpegAt = 0, jpegLength = 0;
  std::vector<std::uint32_t> strips, stripLengths;
  std::uint16_t count = 0;
  WalkDirectory(t, at, false, [&](const Entry& e) {
    if (e.tag == kTagThumbnailOffset) jpegAt = e.value;
    if (e.tag == kTagThumbnailLength) jpegLength = e.value;
    if (e.tag == kTagStripOffsets) strips = Values(t, e);
    if (e.tag == kTagStripByteCounts) stripLengths = Values(t, e);
  });
  if (jpegAt != 0) t.Clear(jpegAt, jpegLength);
  for (std::size_t i = 0; i < strips.size() && i < stripLengths.size(); ++i)
    t.Clear(strips[i], stripLengths[i]);
  if (t.U16(at, count)) t.Clear(at, 2 + 12ull * count + 4);
}

}  // namespace

std::vector<std::uint8_t> OrientationOnlyExif(int orientation) {
  const auto o = static_cast<std::uint8_t>(orientation >= 1 && orientation <= 8 ? orientation : 1);
  return {'E',  'x',  'i', 'f', 0, 0,                    // identifier
          'I',  'I',  42,  0,   8, 0, 0, 0,              // little-endian TIFF, IFD0 at 8
          1,    0,                                       // one entry
          0x12, 0x01, 3,   0,   1, 0, 0, 0, o, 0, 0, 0,  // Orientation, SHORT, 1
          0,    0,    0,   0};                           // no further directory
}

std::string UprightExifSegment(const std::string& segment, int width, int height) {
  if (segment.size() < kTiffStart + 8 || static_cast<unsigned char>(segment[0]) != 0xFF ||
      static_cast<unsigned char>(segment[1]) != 0xE1 ||
      segment.compare(4, 6, std::string("Exif\0\0", 6)) != 0)
    return {};
  std::string out = segment;
  Tiff t(out);
  std::uint32_t ifd0 = 0;
  if (!t.U32(4, ifd0)) return {};
  // The reader takes a negative first offset by its absolute value; so does this.
  const std::int64_t signedIfd0 = static_cast<std::int32_t>(ifd0);
  const std::uint64_t first = static_cast<std::uint64_t>(signedIfd0 < 0 ? -signedIfd0 : signedIfd0);
  // First only look: where the Exif directory and the thumbnail link are.
  std::uint32_t exifIfd = 0;
  std::uint64_t linkAt = 0;
  const bool read = WalkDirectory(
      t, first, true,
      [&](const Entry& e) {
        if (e.tag == kTagExifIfd) exifIfd = e.value;
      },
      &linkAt);
  if (!read) return {};

  if (exifIfd > 0 && exifIfd != first) {
    WalkDirectory(t, exifIfd, false, [&](const Entry& e) {
      if (e.tag == kTagPixelXDimension) PutDimension(t, e, static_cast<std::uint32_t>(width));
      if (e.tag == kTagPixelYDimension) PutDimension(t, e, static_cast<std::uint32_t>(height));
    });
  }
  std::uint32_t ifd1 = 0;
  if (linkAt != 0 && t.U32(linkAt, ifd1) && ifd1 != 0) {
    if (ifd1 != first && ifd1 != exifIfd) ClearThumbnailDirectory(t, ifd1);
    t.Put32(linkAt, 0);
  }

  // The first directory last: in a damaged block the other directories may overlap it, and
  // whatever their edits left there, no Orientation but 1 remains. These writes never touch a
  // tag or the entry count, so the walk meets the same entries it patches.
  WalkDirectory(t, first, true, [&](const Entry& e) {
    if (e.tag == kTagOrientation) {
      t.Put16(e.at + 2, kTypeShort);
      t.Put32(e.at + 4, 1);
      t.Put32(e.at + 8, 0);
      t.Put16(e.at + 8, 1);
    }
    if (e.tag == kTagImageWidth) PutDimension(t, e, static_cast<std::uint32_t>(width));
    if (e.tag == kTagImageLength) PutDimension(t, e, static_cast<std::uint32_t>(height));
  });
  return out;
}

}  // namespace brimvale
