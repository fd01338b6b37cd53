#pragma once
// The capture date and the orientation of a JPEG photo from its EXIF block: APP1 "Exif", the
// TIFF header, the first directory's Orientation and pointer to the Exif sub-directory, and
// that sub-directory's DateTimeOriginal.
#include <cstdint>
#include <string>

#include "client/metadata/byte_source.h"

namespace brimvale {

class TExif {
 public:
  bool HasExif = false;            // an APP1 segment with the identifier "Exif\0" was found
  bool BigEndian = false;          // byte order of the TIFF structure ("MM")
  std::int32_t ExifIfdOffset = 0;  // tag 0x8769 of the first directory; 0 when absent
  std::string DateTimeOriginal;    // tag 0x9003 of the Exif sub-directory; empty when absent
  // Tag 0x0112 of the first directory (a SHORT or LONG of 1 to 8); 1 when absent or invalid.
  int Orientation = 1;

  // Clears every field and reads the file. A missing file leaves the record untouched and
  // is not an error. A file that cannot be opened, or whose TIFF structure runs past the end
  // of the file, gives false with `error` set (the fields read so far stay).
  bool LoadExif(const std::string& path, std::string* error = nullptr);
  // The same on bytes in hand.
  bool LoadExif(ByteSource& source, std::string* error = nullptr);
  // The same on an EXIF block alone (the TIFF structure, as a HEIF or PNG photo carries it).
  bool LoadExifBlock(ByteSource& block, std::string* error = nullptr);

 private:
  void Clear();
  bool ReadTiff(ByteSource& source, std::int64_t tiffStart, std::string* error);
};

// The Orientation of the photo at path, 1 to 8; 1 without EXIF, with a broken tag, or when
// the file cannot be read (a photo shown as stored is never worse than one turned wrongly).
int ReadPhotoOrientation(const std::string& path);
// The same on bytes in hand.
int ReadPhotoOrientation(ByteSource& source);

}  // namespace brimvale
