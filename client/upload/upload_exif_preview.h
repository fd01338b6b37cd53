#pragma once
// The preview picture a camera stores inside a JPEG photo: the JPEG of the EXIF block's
// second directory (IFD1, tags 0x0201 offset and 0x0202 length). The upload's own small reader,
// kept apart so that a shared one can take its place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

// The preview's JPEG bytes from the APP1 "Exif" segment of the photo at path; empty when the
// file has none, cannot be read, or its structure points outside the segment.
std::vector<std::uint8_t> ReadUploadExifPreview(const std::string& path);

// The same on the bytes of an APP1 payload ("Exif\0\0" and the TIFF structure).
std::vector<std::uint8_t> UploadExifPreviewFromApp1(const std::uint8_t* data, std::size_t size);

}  // namespace brimvale
