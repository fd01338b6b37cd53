#include "client/metadata/exif.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "client/metadata/jpeg_segments.h"
#include "client/metadata/orientation.h"
#include "client/metadata/tiff_tags.h"

namespace brimvale {
namespace {

constexpr std::int64_t kNoExif = -1;
constexpr std::int64_t kCutExif = -2;
// A text tag's count comes from the file: a date needs 20 bytes, and a count of gigabytes
// must not make the reader walk the whole file.
constexpr std::uint64_t kMaxAsciiValueBytes = 256;

// The offset of the 0xFF of the first APP1 before the start of scan whose identifier is
// "Exif\0"; kNoExif, or kCutExif when the file ends inside an APP1 before its length and
// identifier (as far as they go, "Exif\0") are complete.
std::int64_t FindExifApp1(ByteSource& src) {
  JpegSegmentReader reader(src);
  if (!reader.Start()) return kNoExif;
  for (;;) {
    JpegSegment segment;
    const JpegStep step = reader.Next(segment);
    if (step == JpegStep::kCut) return segment.marker == kJpegApp1 ? kCutExif : kNoExif;
    if (step != JpegStep::kSegment || segment.marker == kJpegSos) return kNoExif;
    if (segment.marker != kJpegApp1 || segment.payloadSize < 5) continue;
    std::uint8_t id[5] = {};
    const std::size_t have = src.ReadAt(segment.payloadAt, id, 5);
    if (std::memcmp(id, "Exif\0", have) != 0) continue;
    return have == 5 ? static_cast<std::int64_t>(segment.at) : kCutExif;
  }
}

// Numbers of the TIFF structure in its byte order; every read is checked against the end.
class TiffReader {
 public:
  TiffReader(ByteSource& src, std::int64_t tiffStart) : src_(src), in_(src), start_(tiffStart) {}
  bool bigEndian = false;

  bool SeekTiff(std::int64_t offset) {
    in_.Seek(start_ + offset);
    return true;
  }
  bool Bytes(std::uint8_t* out, std::size_t n) { return in_.Read(out, n); }
  bool U16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!in_.Read(b, 2)) return false;
    v = bigEndian ? static_cast<std::uint16_t>((b[0] << 8) | b[1])
                  : static_cast<std::uint16_t>((b[1] << 8) | b[0]);
    return true;
  }
  bool U32(std::uint32_t& v, std::uint8_t raw[4] = nullptr) {
    std::uint8_t b[4];
    if (!in_.Read(b, 4)) return false;
    if (raw) std::memcpy(raw, b, 4);
    v = bigEndian ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                     std::uint32_t{b[2]} << 8 | b[3])
                  : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                     std::uint32_t{b[1]} << 8 | b[0]);
    return true;
  }

  // The text of an ASCII entry: in the value field when count <= 4, else at the offset it
  // holds; at most count - 1 bytes (and kMaxAsciiValueBytes), ending after a zero byte;
  // trailing blanks and control characters cut. A read outside the file gives an empty text.
  std::string AsciiValue(std::uint32_t count, std::uint32_t value, const std::uint8_t raw[4]) {
    std::string text;
    const std::uint64_t limit =
        std::min<std::uint64_t>(count == 0 ? 0 : std::uint64_t{count} - 1, kMaxAsciiValueBytes);
    if (count <= 4) {
      for (std::uint64_t i = 0; i < limit; ++i) {
        text += static_cast<char>(raw[i]);
        if (raw[i] == 0) break;
      }
    } else {
      ByteCursor at(src_);
      at.Seek(start_ + static_cast<std::int64_t>(value));
      for (std::uint64_t i = 0; i < limit; ++i) {
        std::uint8_t b = 0;
        if (!at.ReadByte(b)) return {};
        text += static_cast<char>(b);
        if (b == 0) break;
      }
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
  }

 private:
  ByteSource& src_;
  ByteCursor in_;
  std::int64_t start_;
};

struct Entry {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0, value = 0;
  std::uint8_t raw[4] = {};
};

bool ReadEntry(TiffReader& r, Entry& e) {
  return r.U16(e.tag) && r.U16(e.type) && r.U32(e.count) && r.U32(e.value, e.raw);
}

// An Orientation entry holds one SHORT (the first two bytes of the value field) or, written
// loosely, one LONG; any other shape or value counts as no orientation.
int OrientationOf(const Entry& e, bool bigEndian) {
  if (e.count < 1) return 0;
  std::int64_t v = 0;
  if (e.type == kTypeShort)
    v = bigEndian ? (e.raw[0] << 8 | e.raw[1]) : (e.raw[1] << 8 | e.raw[0]);
  else if (e.type == kTypeLong && e.count == 1)
    v = e.value;
  return v >= 1 && v <= 8 ? static_cast<int>(v) : 0;
}

}  // namespace

void TExif::Clear() {
  HasExif = false;
  BigEndian = false;
  ExifIfdOffset = 0;
  DateTimeOriginal.clear();
  Orientation = 1;
}

bool TExif::LoadExif(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // missing: nothing to do
  Clear();
  FileByteSource file;
  if (!file.Open(path, error)) return false;
  return LoadExif(file, error);
}

bool TExif::LoadExif(ByteSource& source, std::string* error) {
  Clear();
  std::int64_t app1 = FindExifApp1(source);
  if (app1 == kCutExif) {
    if (error) *error = "EXIF block ends early: the file ends inside the APP1 segment's header";
    return false;
  }
  if (app1 < 0) return true;
  // Marker (2), length (2), "Exif\0" (5), the second zero byte (1): the TIFF header follows.
  return ReadTiff(source, app1 + 10, error);
}

bool TExif::LoadExifBlock(ByteSource& block, std::string* error) {
  Clear();
  return ReadTiff(block, 0, error);
}

bool TExif::ReadTiff(ByteSource& source, std::int64_t tiffStart, std::string* error) {
  HasExif = true;
  TiffReader r(source, tiffStart);
  auto fail = [&](const char* what) {
    if (error)
      *error = std::string("EXIF block ends early: ") + what + " lies past the end of the file";
    return false;
  };
  r.SeekTiff(0);
  std::uint8_t mark[2], magic[2];
  if (!r.Bytes(mark, 2) || !r.Bytes(magic, 2)) return fail("the TIFF header");
  BigEndian = mark[0] == 0x4D && mark[1] == 0x4D;
  r.bigEndian = BigEndian;
  std::uint32_t first = 0;
  if (!r.U32(first)) return fail("the TIFF header");

  std::int64_t firstOffset = static_cast<std::int32_t>(first);
  if (firstOffset < 0) firstOffset = -firstOffset;
  r.SeekTiff(firstOffset);
  std::uint16_t count = 0;
  if (!r.U16(count)) return fail("the first directory");
  if (count == 0) count = kEmptyFirstDirectoryCount;
  bool orientationSeen = false;  // a second Orientation entry does not overrule the first
  for (unsigned i = 0; i < count; ++i) {
    Entry e;
    if (!ReadEntry(r, e)) return fail("an entry of the first directory");
    if (e.tag == 0) break;
    if (e.tag == kTagExifIfd) ExifIfdOffset = static_cast<std::int32_t>(e.value);
    if (e.tag == kTagOrientation && !orientationSeen) {
      orientationSeen = true;
      if (int o = OrientationOf(e, BigEndian)) Orientation = o;
    }
  }

  if (ExifIfdOffset > 0) {
    r.SeekTiff(ExifIfdOffset);
    if (!r.U16(count)) return fail("the Exif directory");
    for (unsigned i = 0; i < count; ++i) {
      Entry e;
      if (!ReadEntry(r, e)) return fail("an entry of the Exif directory");
      if (e.tag == 0) break;
      if (e.tag == kTagDateTimeOriginal) DateTimeOriginal = r.AsciiValue(e.count, e.value, e.raw);
    }
  }
  return true;
}

int ReadPhotoOrientation(const std::string& path) {
  FileByteSource file;
  std::string error;
  if (!file.Open(path, &error)) return kOrientationUpright;
  return ReadPhotoOrientation(file);
}

int ReadPhotoOrientation(ByteSource& source) {
  TExif exif;
  // A directory cut short after its Orientation entry still tells the orientation.
  exif.LoadExif(source);
  return exif.Orientation;
}

}  // namespace brimvale
