#pragma once
// Reading a photo into the editor and writing a picture out: JPEG with the segments it keeps,
// BMP by our own writer, other formats through a codec the window layer passes in. Every write
// goes through a temporary file and a rename.
#include <cstdint>
#include <functional>
#include <string>

#include "client/editor/jpeg_encoding.h"
#include "client/imaging/image.h"

namespace brimvale {

// Codecs for formats other than JPEG and BMP (PNG, GIF); without one such files are refused.
struct OtherImageCodec {
  std::function<bool(const std::string& path, Image& rgbOrBgraOut)> load;
  std::function<bool(const std::string& path, const Image& image, std::string* error)> save;
};

// Loads a picture by its content (JPEG, BMP, else the codec). JPEGs and 24-bit BMPs come out
// RGB; a picture with transparency comes out BGRA. A JPEG comes out upright, turned as its
// EXIF Orientation says.
bool LoadEditorImage(const std::string& path, Image& out, std::string* error = nullptr,
                     const OtherImageCodec& codec = {});

// Turns a BGRA picture into RGB over white (the photo layer is always RGB).
void ConvertToRgb(Image& image);

// Places whole segments (EXIF, colour profile, ...) right after the start marker of jpeg.
std::string WithSegments(const std::string& jpeg, const std::string& segments);

// Encodes image as JPEG bytes with the segments right after the start marker.
bool EncodeJpegWithExif(const Image& image, const JpegEncoding& encoding,
                        const std::string& segments, std::string& bytes,
                        std::string* error = nullptr);

// True when the file at path is a JPEG by its bytes (the format table says so).
bool IsJpegFile(const std::string& path);

// True when path names a JPEG by its extension (one of the format table's for JPEG).
bool HasJpegExtension(const std::string& path);
bool HasBmpExtension(const std::string& path);

// The bytes of image in the format of path's extension: JPEG (with segments) or BMP. False
// for other formats (the codec writes those itself) and when encoding fails.
bool EncodeForPath(const std::string& path, const Image& image, const JpegEncoding& encoding,
                   const std::string& segments, std::string& bytes, std::string* error);

// Writes image to path in the format of its extension (jpg/jpeg, bmp, else the codec),
// atomically, a JPEG at the editor's default encoding. A JPEG carries segments (see
// UprightSegments: the metadata of the file being replaced, read before the write) right
// after its start marker.
bool SaveEditorImage(const std::string& path, const Image& image, const std::string& segments,
                     std::string* error = nullptr, const OtherImageCodec& codec = {});

}  // namespace brimvale
