/*
 * Works out what a date stamp or caption says and where it sits. The font size comes from the
 * image width, the box from the text's byte count times that size, so StampFontSize runs before
 * PlaceTextBox. Date text is taken from EXIF first, with the file's packed time as the fallback.
 */
#include "client/editor/stamp_text.h"

#include <algorithm>
#include <cstdio>

#include "client/imaging/image_formats.h"
#include "client/library/dos_date_time.h"
#include "client/metadata/exif.h"
#include "common/cp949.h"

namespace brimvale {

// Whole-number division: 1200 pixels at choice 20 gives 1200 / 40 = 30. A choice of 60 or more
// gives 0.
int StampFontSize(int imageWidth, int sizeChoice) {
  const int divisor = 60 - sizeChoice;
  if (divisor <= 0) return 0;
  return imageWidth / divisor;
}

int StampByteLength(const std::string& utf8) {
  TextConversion c = Utf8ToCp949(utf8);
  if (c.ok) return static_cast<int>(c.text.size());
  // Count by character: one byte for ASCII, two for anything else.
  int n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a three-byte Korean syllable adds 2 once.
  for (unsigned char ch : utf8) {
    if (ch < 0x80)
      n += 1;
    else if ((ch & 0xC0) != 0x80)
      n += 2;
  }
  return n;
}

// "2024.05.01" at size 30 is 10 * 30 = 300 wide and 60 high; on 1200 x 900 it starts at (900,
// 840).
TextBox PlaceTextBox(int imageWidth, int imageHeight, const std::string& text, int fontSize) {
  TextBox b;
  b.width = StampByteLength(text) * fontSize;
  b.height = 2 * fontSize;
  b.left = std::max(0, imageWidth - b.width);
  b.top = std::max(0, imageHeight - b.height);
  return b;
}

bool ExifDateText(const std::string& path, std::string& date, std::string* error) {
  TExif exif;
  date.clear();
  if (!exif.LoadExif(path, error)) return false;
  std::string block;
  if (!exif.HasExif && ReadPhotoExifBlock(path, block)) {  // a HEIC, AVIF or PNG photo
    // A block damaged past the date still gives what it holds; the photo itself was read.
    MemoryByteSource bytes(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    exif.LoadExifBlock(bytes);
  }
  // EXIF writes "2024:05:01 12:30:00"; the first ten characters become "2024.05.01". An empty
  // field stays empty.
  date = exif.DateTimeOriginal.substr(0, 10);
  std::replace(date.begin(), date.end(), ':', '.');
  return true;
}

std::string FileDateText(std::int32_t packedFileTime) {
  DosDateTime t;
  if (!UnpackDosDateTime(packedFileTime, &t)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", t.year, t.month, t.day);
  return buf;
}

bool PhotoDateText(const PhotoItem& r, std::string& date, std::string* error) {
  if (!ExifDateText(r.FullPath, date, error)) return false;
  if (date.empty()) date = FileDateText(r.FileTime);
  return true;
}

}  // namespace brimvale
