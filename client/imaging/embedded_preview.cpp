/*
 * Finds the small JPEG inside a photo's EXIF data and turns it into a picture that can stand in
 * for the photo. FindEmbeddedPreview walks the segments to the first EXIF block, settles its byte
 * order and has PreviewInTiff follow the directories; it reports a place in the file and decodes
 * nothing. DecodeEmbeddedPreview expects the bytes from that place, decodes them, trims the bars
 * and compares shapes. Neither function writes its output arguments unless it returns true.
 */
#include "client/imaging/embedded_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/imaging/fit_size.h"
#include "client/imaging/jpeg_codec.h"
#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

struct Tiff {
  const std::uint8_t* base;
  std::size_t size;
  bool big;
  // Compares by subtraction, so a huge offset from the file cannot wrap at + n round to a small
  // number. U16 and U32 check nothing themselves: call this first.
  bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
  std::uint32_t U16(std::size_t at) const {
    return big ? (std::uint32_t{base[at]} << 8) | base[at + 1]
               : (std::uint32_t{base[at + 1]} << 8) | base[at];
  }
  std::uint32_t U32(std::size_t at) const {
    return big ? (U16(at) << 16) | U16(at + 2) : (U16(at + 2) << 16) | U16(at);
  }
};

// The preview's place inside one EXIF TIFF block: IFD0's link to IFD1, then IFD1's
// JPEGInterchangeFormat (0x0201) and its length (0x0202).
bool PreviewInTiff(const Tiff& t, std::size_t& offset, std::size_t& length) {
  if (!t.Has(0, 8)) return false;
  const std::size_t ifd0 = t.U32(4);
  if (!t.Has(ifd0, 2)) return false;
  const std::size_t entries0 = t.U16(ifd0);
  // The link follows the two-byte count and the 12-byte entries: with IFD0 at 8 and 10 entries it
  // lies at 8 + 2 + 120 = 130.
  const std::size_t link = ifd0 + 2 + 12 * entries0;
  if (!t.Has(link, 4)) return false;
  const std::size_t ifd1 = t.U32(link);
  if (ifd1 == 0 || ifd1 == ifd0 || !t.Has(ifd1, 2)) return false;
  const std::size_t entries1 = t.U16(ifd1);
  if (!t.Has(ifd1 + 2, 12 * entries1)) return false;
  std::size_t at = 0, len = 0;
  for (std::size_t i = 0; i < entries1; ++i) {
    const std::size_t e = ifd1 + 2 + 12 * i;
    const std::uint32_t tag = t.U16(e), type = t.U16(e + 2);
    // A SHORT fills only the first two bytes of the value field; read as 32 bits in a big-endian
    // file, 500 would become 500 << 16.
    const std::uint32_t value = type == 3 ? t.U16(e + 8) : t.U32(e + 8);
    if (tag == 0x0201) at = value;
    if (tag == 0x0202) len = value;
  }
  if (at == 0 || len < 4) return false;
  offset = at;
  length = len;
  return true;
}

// A row or column is a bar when every pixel is near black. Judged by brightness: the colour
// of the picture bleeds into the bar's edge through the subsampled chroma, but hardly its light.
bool Dark(const std::uint8_t* p) { return 77 * p[0] + 150 * p[1] + 29 * p[2] < 32 * 256; }

void TrimBlackBars(Image& rgb) {
  auto rowDark = [&](int y) {
    const std::uint8_t* p = rgb.Row(y);
    for (int x = 0; x < rgb.width; ++x)
      if (!Dark(p + 3 * x)) return false;
    return true;
  };
  int top = 0, bottom = rgb.height;
  while (top < bottom && rowDark(top)) ++top;
  while (bottom > top && rowDark(bottom - 1)) --bottom;
  // Past this point some pixel is bright, so the column loops also stop early and the cut is at
  // least 1 x 1.
  if (top == bottom) return;  // all dark: a night sky, not bars
  auto colDark = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (!Dark(rgb.Row(y) + 3 * x)) return false;
    return true;
  };
  int left = 0, right = rgb.width;
  while (left < right && colDark(left)) ++left;
  while (right > left && colDark(right - 1)) --right;
  if (top == 0 && bottom == rgb.height && left == 0 && right == rgb.width) return;
  Image cut;
  cut.Reset(right - left, bottom - top, PixelFormat::kRgb24);
  for (int y = top; y < bottom; ++y)
    std::memcpy(cut.Row(y - top), rgb.Row(y) + 3 * left, cut.Stride());
  rgb = std::move(cut);
}

}  // namespace

bool FindEmbeddedPreview(const std::uint8_t* data, std::size_t size, std::size_t& offset,
                         std::size_t& length) {
  MemoryByteSource source(data, size);
  JpegSegmentReader reader(source);
  if (!reader.Start()) return false;
  JpegSegment segment;
  // The picture starts at the scan: no EXIF is looked for after it.
  while (reader.Next(segment) == JpegStep::kSegment && segment.marker != kJpegSos) {
    const std::size_t body = segment.payloadAt, bodyLen = segment.payloadSize;
    if (segment.marker == kJpegApp1 && bodyLen > 6 && reader.Whole(segment) &&
        std::memcmp(data + body, "Exif\0\0", 6) == 0) {
      const std::uint8_t* tiff = data + body + 6;
      const std::size_t tiffSize = bodyLen - 6;
      if (tiffSize < 8) return false;
      const bool big = tiff[0] == 'M' && tiff[1] == 'M';
      if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return false;
      std::size_t at = 0, len = 0;
      // The first EXIF block decides: when it holds no usable preview, later segments are not
      // tried.
      if (!PreviewInTiff({tiff, tiffSize, big}, at, len)) return false;
      // TIFF offsets count from the TIFF header, six bytes into the payload: payload at 6 and
      // preview at 500 give file offset 512.
      offset = body + 6 + at;
      length = len;
      return true;
    }
  }
  return false;
}

bool DecodeEmbeddedPreview(const std::uint8_t* jpeg, std::size_t size, int photoWidth,
                           int photoHeight, Image& rgb) {
  if (photoWidth <= 0 || photoHeight <= 0) return false;
  JpegDecoder decoder;
  if (decoder.OpenMemory(jpeg, size) != JpegOpenStatus::kOk) return false;
  // A preview is small; anything big claiming to be one is not worth the time.
  if (decoder.Width() > 4096 || decoder.Height() > 4096 || !decoder.Start(0, 0)) {
    decoder.Close();
    return false;
  }
  Image picture;
  picture.Reset(decoder.OutputWidth(), decoder.OutputHeight(), PixelFormat::kRgb24);
  int done = 0;
  while (done < picture.height) {
    std::uint8_t* row = picture.Row(done);
    const int n = decoder.ReadRows(&row, 1);
    if (n <= 0) break;
    done += n;
  }
  // Missing rows or any decoder warning reject the preview, so a half-grey picture is never shown
  // for the photo.
  const bool damaged = done < picture.height || decoder.Warnings() > 0;
  decoder.Close();
  if (damaged) return false;
  TrimBlackBars(picture);
  // Shapes are compared only after trimming: for a 3:2 photo a 160 x 120 preview is 11 % off, but
  // its 160 x 107 middle only 0.3 %.
  if (!HasShapeOf(picture.width, picture.height, photoWidth, photoHeight, kPreviewShapeTolerance))
    return false;
  rgb = std::move(picture);
  return true;
}

}  // namespace brimvale
