// EXIF reader on arbitrary bytes: no read outside the buffer, always ends, the date is
// never longer than the input, the orientation is always one of the eight (1 without EXIF).
// links: brimvale_metadata
#include "client/metadata/exif.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::MemoryByteSource source(data, size);
  brimvale::TExif exif;
  std::string error;
  bool ok = exif.LoadExif(source, &error);
  if (exif.DateTimeOriginal.size() > size) std::abort();
  if (!ok && error.empty()) std::abort();
  if (!exif.HasExif && (exif.ExifIfdOffset != 0 || !exif.DateTimeOriginal.empty())) std::abort();
  if (exif.Orientation < 1 || exif.Orientation > 8) std::abort();
  if (!exif.HasExif && exif.Orientation != 1) std::abort();
  if (brimvale::ReadPhotoOrientation(source) != exif.Orientation) std::abort();
  return 0;
}
