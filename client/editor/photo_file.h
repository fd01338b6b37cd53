#pragma once
// Reading a photo into the editor and writing it back: JPEG at the editor's quality with the
// original's EXIF block kept, BMP by our own writer, other formats through a codec the window
// layer passes in. Every write goes through a temporary file and a rename.
#include <cstdint>
#include <functional>
#include <string>

#include "client/imaging/image.h"

namespace brimvale {

constexpr int kEditorJpegQuality = 95;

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

// The APP1 "Exif" segment of a JPEG file, marker and length included; empty when none.
std::string ReadExifSegment(const std::string& path);

// Encodes image as JPEG bytes; non-empty exifSegment bytes (whole segments: EXIF, colour
// profile) are placed right after the start marker.
bool EncodeJpegWithExif(const Image& image, int quality, const std::string& exifSegment,
                        std::string& bytes, std::string* error = nullptr);

// Writes image to path in the format of its extension (jpg/jpeg, bmp, else the codec),
// atomically. A JPEG carries exifSegment (see UprightSegments: the metadata of the file being
// replaced, read before the write) right after its start marker.
bool SaveEditorImage(const std::string& path, const Image& image, const std::string& exifSegment,
                     std::string* error = nullptr, const OtherImageCodec& codec = {});

// The backup name: the file name without its last four characters, "_bak", those four
// (IMG_0001.JPG gives IMG_0001_bak.JPG).
std::string BackupFileName(const std::string& fileName);

// Copies folderPath + fileName into folderPath + "ORIGIN/" under the backup name, making the
// folder when needed and replacing an earlier copy. False when it could not.
bool MakeBackupCopy(const std::string& folderPath, const std::string& fileName,
                    std::string* error = nullptr);

}  // namespace brimvale
