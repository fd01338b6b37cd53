#pragma once
// The conversion of one photo's colours to sRGB, kept for the next photo of the same camera:
// building a colour transform costs more than applying it to a thumbnail.
#include <memory>

#include "client/imaging/colour_space.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

class SrgbConverterCache {
 public:
  // What turns the colours of the photo that source is into sRGB; null when they are sRGB
  // already or the profile cannot be read. Valid until the next call.
  const SrgbConverter* For(ImageDecoder& decoder, ImageSource& source);

 private:
  ColourProfile convertedFrom_;
  std::unique_ptr<SrgbConverter> converter_;
};

}  // namespace brimvale
