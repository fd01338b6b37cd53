#include "client/library/upright_picture.h"

#include <vector>

#include "client/imaging/colour_space.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/orient_image.h"

namespace brimvale {

std::string PhotoFormatOf(const std::string& path) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return {};
  return DecoderSet::FormatOf(source.Head(), source.HeadSize());
}

ColourProfile PhotoColourProfile(const std::string& path) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  ColourProfile profile;
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return profile;
  DecoderSet decoders;
  if (ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize()))
    if (!decoder->ReadColourProfile(source, profile)) profile = {};
  return profile;
}

bool PhotoNeedsLabCopy(const std::string& path) {
  const std::string format = PhotoFormatOf(path);
  if (format.empty()) return false;  // nothing we could make a copy from: sent as it is
  return format != "jpeg" || !IsSrgb(PhotoColourProfile(path));
}

bool DecodeUprightPicture(const std::string& path, Image& rgb, std::string* error,
                          int* orientation) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return fail(source.Error());
  DecoderSet decoders;
  ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize());
  if (!decoder) return fail(path + ": not a photo of a kind we can open");
  Image stored;
  ImageInfo info;
  if (DecodeImage(*decoder, source, {}, stored, &info) != DecodeStatus::kOk)
    return fail(decoder->Error().empty() ? path + ": cannot be decoded" : decoder->Error());
  ColourProfile colours;
  if (decoder->ReadColourProfile(source, colours)) ConvertToSrgb(stored, colours);
  OrientImage(stored, info.orientation, rgb);
  if (orientation) *orientation = info.orientation;
  return true;
}

}  // namespace brimvale
