// A photo's EXIF block from any bytes, taken as a PNG, a JPEG or a HEIF Exif item, then made
// into the block of a JPEG we write: no access outside the bytes, a block only of a size one
// APP1 segment holds, and the segment made of it reads as Orientation 1.
// links: brimvale_metadata
#include "client/metadata/exif_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/metadata/exif.h"
#include "client/metadata/exif_upright.h"

namespace {

void Carry(const std::string& tiff) {
  if (tiff.size() > brimvale::kMaxExifBlockBytes) std::abort();
  const std::string segment = brimvale::ExifApp1Segment(tiff);
  if (segment.empty()) std::abort();  // a block read is always one that fits
  const std::string out = brimvale::UprightExifSegment(segment, 4032, 3024);
  if (out.empty()) return;
  if (out.size() != segment.size()) std::abort();
  const std::string jpeg = std::string("\xFF\xD8", 2) + out + std::string("\xFF\xD9", 2);
  brimvale::MemoryByteSource source(reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                    jpeg.size());
  if (brimvale::ReadPhotoOrientation(source) != 1) std::abort();
  brimvale::MemoryByteSource block(reinterpret_cast<const std::uint8_t*>(tiff.data()), tiff.size());
  brimvale::TExif exif;
  exif.LoadExifBlock(block);
  if (exif.DateTimeOriginal.size() > tiff.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brimvale::MemoryByteSource source(data, size);
  std::string tiff;
  if (brimvale::ReadPngExifBlock(source, tiff)) Carry(tiff);
  if (brimvale::ReadJpegExifBlock(source, tiff)) Carry(tiff);
  if (brimvale::ExifBlockOfHeifItem(std::string(reinterpret_cast<const char*>(data), size), tiff))
    Carry(tiff);
  return 0;
}
