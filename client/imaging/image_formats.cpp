/*
 * Picks the decoder for a photo by testing its first bytes against a fixed table. A DecoderSet
 * keeps its decoders in slots with the same indexes as the table and fills a slot on first use, so
 * later photos of that format share the decoder. The helpers at the end read a short head, choose
 * a decoder from it and probe the photo before asking for embedded data.
 */
#include "client/imaging/image_formats.h"

#include <array>
#include <cstring>

#include "client/imaging/orient_image.h"
#include "common/ascii_case.h"

namespace brimvale {

// The makers and byte tests of the formats, one file each.
std::unique_ptr<ImageDecoder> MakeJpegDecoder();
std::unique_ptr<ImageDecoder> MakeBmpDecoder();
std::unique_ptr<ImageDecoder> MakeHeifDecoder();  // HEIC, HEIF, AVIF
bool IsHeifFile(const std::uint8_t* head, std::size_t size);
std::unique_ptr<ImageDecoder> MakePngDecoder();
bool IsPngFile(const std::uint8_t* head, std::size_t size);

namespace {

bool IsJpeg(const std::uint8_t* head, std::size_t size) {
  return size >= 2 && head[0] == 0xFF && head[1] == 0xD8;
}

bool IsBmp(const std::uint8_t* head, std::size_t size) {
  return size >= 2 && head[0] == 'B' && head[1] == 'M';
}

// The lab's format comes first.
const std::array<ImageFormat, 4> kFormats = {{
    {"jpeg", {".jpg", ".jpeg", ".jpe"}, false, IsJpeg, MakeJpegDecoder},
    {"bmp", {}, true, IsBmp, MakeBmpDecoder},
    {"heif", {".heic", ".heif", ".hif", ".avif"}, false, IsHeifFile, MakeHeifDecoder},
    {"png", {".png"}, false, IsPngFile, MakePngDecoder},
}};

// The window layer's decoder behind the interface: whole pictures at full size, no header.
class OtherDecoder final : public ImageDecoder {
 public:
  void Use(const OtherImageDecoder* decode) { decode_ = decode; }

  // The size stays 0 x 0 because the function behind this decoder gives no size without decoding
  // the picture.
  DecodeStatus Probe(ImageSource&, ImageInfo& info) override {
    info = {};
    return DecodeStatus::kOk;
  }

  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override {
    Image rgb;
    // Tested left to right, so an unset or empty function is never called. A result in another
    // pixel format is turned down because the sink takes rows of three bytes a pixel.
    if (!decode_ || !*decode_ || !(*decode_)(source.Path(), rgb) || rgb.Empty() ||
        rgb.format != PixelFormat::kRgb24)
      return DecodeStatus::kNotThisFormat;
    const ImageInfo whole{rgb.width, rgb.height, kOrientationUpright};
    if (info) *info = whole;
    // The answer is dropped: the picture is already decoded at full size, and a sink accepts any
    // size larger than the one it asked for.
    sink.Wanted(whole);
    if (!sink.Begin(rgb.width, rgb.height)) return DecodeStatus::kNotDecodable;
    for (int y = 0; y < rgb.height; ++y) sink.Row(y, rgb.Row(y));
    return DecodeStatus::kOk;
  }

 private:
  const OtherImageDecoder* decode_ = nullptr;
};

}  // namespace

std::span<const ImageFormat> ImageFormats() { return kFormats; }

const ImageFormat& LabFormat() { return kFormats.front(); }

// Unused slots of an extensions array are empty views, and every name ends with an empty string:
// without the test for them, "a.png" would match the fourth slot of jpeg and come back as jpeg.
const ImageFormat* FormatOfFileName(std::string_view name, std::size_t* extensionSize) {
  for (const ImageFormat& f : kFormats)
    for (std::string_view ext : f.extensions)
      if (!ext.empty() && EndsWithIgnoringAsciiCase(name, ext)) {
        if (extensionSize) *extensionSize = ext.size();
        return &f;
      }
  return nullptr;
}

DecoderSet::DecoderSet() : decoders_(kFormats.size()) {}

DecoderSet::~DecoderSet() = default;

ImageDecoder* DecoderSet::For(const std::uint8_t* head, std::size_t size) {
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (!kFormats[i].matches(head, size)) continue;
    if (!decoders_[i]) decoders_[i] = kFormats[i].make();
    return decoders_[i].get();
  }
  return nullptr;
}

ImageDecoder* DecoderSet::Other(const OtherImageDecoder& other) {
  if (!other) return nullptr;
  if (!other_) other_ = std::make_unique<OtherDecoder>();
  // Pointed anew on every call, because the decoder kept from an earlier call may still hold the
  // address of another function.
  static_cast<OtherDecoder*>(other_.get())->Use(&other);
  return other_.get();
}

const ImageFormat* DecoderSet::FormatOf(const std::uint8_t* head, std::size_t size) {
  for (const ImageFormat& f : kFormats)
    if (f.matches(head, size)) return &f;
  return nullptr;
}

bool LoadEmbeddedPreview(DecoderSet& decoders, const std::string& path, Image& uprightRgb,
                         ImageInfo* photo) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return false;
  ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize());
  ImageInfo info;
  // The preview is read into a local picture first, so uprightRgb and photo are left alone when
  // this returns false.
  Image stored;
  if (!decoder || decoder->Probe(source, info) != DecodeStatus::kOk ||
      !decoder->ReadEmbeddedPreview(source, info, stored))
    return false;
  OrientImage(stored, info.orientation, uprightRgb);
  if (photo) *photo = info;
  return true;
}

bool ReadPhotoExifBlock(const std::string& path, std::string& tiff) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return false;
  // Made for this call alone, so the decoder and its buffers are freed on return.
  DecoderSet decoders;
  ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize());
  ImageInfo info;
  return decoder && decoder->Probe(source, info) == DecodeStatus::kOk &&
         decoder->ReadExifBlock(source, tiff);
}

}  // namespace brimvale
