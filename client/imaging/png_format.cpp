// PNG photos behind the decoder interface (libpng): decoded whole (the format has no reduced
// decode), transparency laid on white, the colour chunks as the profile.
#include <memory>

#include "client/imaging/image_formats.h"
#include "client/imaging/png_photo.h"
#include "client/metadata/exif_block.h"

namespace brimvale {
namespace {

class PngFormatDecoder final : public ImageDecoder {
 public:
  DecodeStatus Probe(ImageSource& source, ImageInfo& info) override {
    info = {};
    const DecodeStatus status = source.ReadHead(kFormatTestBytes + 8);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    if (!ReadPngPhotoSize(source.Head(), source.HeadSize(), info.width, info.height))
      return Fail(DecodeStatus::kNotThisFormat, source.Path() + ": not a PNG picture");
    return DecodeStatus::kOk;
  }

  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override {
    ColourProfile ignored;
    std::string error;
    if (!DecodePngPhoto(source.Path(), picture_, ignored, &error))
      return Fail(DecodeStatus::kNotDecodable, error);
    const ImageInfo whole{picture_.width, picture_.height, kOrientationUpright};
    if (info) *info = whole;
    sink.Wanted(whole);
    if (!sink.Begin(whole.width, whole.height))
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": refused");
    for (int y = 0; y < picture_.height; ++y) sink.Row(y, picture_.Row(y));
    picture_ = Image{};
    return DecodeStatus::kOk;
  }

  bool ReadColourProfile(ImageSource& source, ColourProfile& profile) override {
    ReadPngColourProfile(source.Path(), profile);  // a damaged file has none
    return true;
  }

  bool ReadExifBlock(ImageSource& source, std::string& tiff) override {
    FileByteSource file;
    return file.Open(source.Path(), nullptr) && ReadPngExifBlock(file, tiff);
  }

 private:
  DecodeStatus Fail(DecodeStatus status, const std::string& error) {
    error_ = error;
    return status;
  }
  Image picture_;
};

}  // namespace

bool IsPngFile(const std::uint8_t* head, std::size_t size) { return LooksLikePng(head, size); }

std::unique_ptr<ImageDecoder> MakePngDecoder() { return std::make_unique<PngFormatDecoder>(); }

}  // namespace brimvale
