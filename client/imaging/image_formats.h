#pragma once
// The table of picture formats (see image_decoder.h for how to add one) and a set of decoders
// that serves one thread: each format's decoder is made once and keeps its buffers from photo
// to photo.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/imaging/image_decoder.h"

namespace brimvale {

struct ImageFormat {
  const char* name;  // "jpeg", "bmp", ...
  // The file names that make a file a photo of this format, lower case with the dot; the first
  // is the one a new file of it is given. None (BMP): read where met, never listed as a photo.
  std::array<std::string_view, 4> extensions;
  // The editor reads such a picture itself with its transparency (a signature picture) rather
  // than upright in sRGB.
  bool keepsTransparency;
  // Whether the file's first bytes (at least 16 unless the file is shorter) are this format.
  bool (*matches)(const std::uint8_t* head, std::size_t size);
  std::unique_ptr<ImageDecoder> (*make)();
};

// Every format, in the order their byte tests are tried.
std::span<const ImageFormat> ImageFormats();

// The format the lab prints (the table's first): what the service receives, what copies are
// made in and what an edited photo is saved as.
const ImageFormat& LabFormat();

// The format whose extension ends name (case ignored); extensionSize (when given) gets the
// extension's length. Null when no format names it so.
const ImageFormat* FormatOfFileName(std::string_view name, std::size_t* extensionSize = nullptr);

// Pictures no format of the table takes (a GIF named like a photo), decoded whole at full size
// by a library of the window layer. Called on the thread that decodes; must be reentrant.
using OtherImageDecoder = std::function<bool(const std::string& path, Image& rgbOut)>;

class DecoderSet {
 public:
  DecoderSet();
  ~DecoderSet();
  DecoderSet(const DecoderSet&) = delete;
  DecoderSet& operator=(const DecoderSet&) = delete;

  // The decoder of the format the head shows; null when no format of the table matches.
  ImageDecoder* For(const std::uint8_t* head, std::size_t size);
  // `other` behind the interface (null when it is empty): for a file no format takes. It must
  // outlive the use of the decoder returned.
  ImageDecoder* Other(const OtherImageDecoder& other);
  // The format the head shows; null when none.
  static const ImageFormat* FormatOf(const std::uint8_t* head, std::size_t size);

 private:
  std::vector<std::unique_ptr<ImageDecoder>> decoders_;  // by table index, made when needed
  std::unique_ptr<ImageDecoder> other_;
};

// The embedded preview of the photo at path (image_decoder.h), turned upright, and what the
// header says of the photo; false when there is none, no file, or no decoder for it.
bool LoadEmbeddedPreview(DecoderSet& decoders, const std::string& path, Image& uprightRgb,
                         ImageInfo* photo = nullptr);

// The EXIF block of the photo at path, whatever its kind (exif_block.h); false when it carries
// none, or there is no file or no decoder for it.
bool ReadPhotoExifBlock(const std::string& path, std::string& tiff);

// The few bytes every format's test needs.
constexpr std::size_t kFormatTestBytes = 16;

}  // namespace brimvale
