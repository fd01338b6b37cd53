/*
 * Runs one photo file through a fixed chain: read the head, choose a decoder from those bytes,
 * decode, convert to sRGB, turn upright.
 */
#include "client/library/upright_picture.h"

#include <vector>

#include "client/imaging/colour_space.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/orient_image.h"

namespace brimvale {

bool DecodeUprightPicture(const std::string& path, Image& rgb, std::string* error,
                          int* orientation) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  // Every failure leaves through here, so rgb and orientation are written only once decoding has
  // succeeded.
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
  // A picture whose decoder yields no colour profile keeps its decoded values and is only turned.
  if (decoder->ReadColourProfile(source, colours)) ConvertToSrgb(stored, colours);
  OrientImage(stored, info.orientation, rgb);
  if (orientation) *orientation = info.orientation;
  return true;
}

}  // namespace brimvale
