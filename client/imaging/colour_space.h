#pragma once
// What a photo says about its colours, and their conversion to sRGB (LittleCMS 2). Every
// picture the user sees and every file the lab receives is sRGB; a photo that says nothing is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/imaging/image.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

// The tone curve of colours described by numbers rather than an ICC profile.
enum class ToneCurve { kSrgb, kBt709, kGamma, kLinear };

struct Chromaticity {
  double x = 0;
  double y = 0;
};

struct ColourSpace {
  // An ICC profile (JPEG APP2, HEIF colr "prof"/"rICC", PNG iCCP) wins over everything else.
  std::vector<std::uint8_t> icc;
  // Else primaries and a tone curve (HEIF colr "nclx", PNG cHRM and gAMA); none means sRGB.
  bool described = false;
  Chromaticity white{0.3127, 0.3290}, red{0.64, 0.33}, green{0.30, 0.60}, blue{0.15, 0.06};
  ToneCurve tone = ToneCurve::kSrgb;
  double gamma = 2.2;  // decoding exponent for kGamma

  bool Empty() const { return icc.empty() && !described; }
};

// What a decoder read (image_decoder.h's ColourProfile) as a colour space.
ColourSpace SpaceOf(const ColourProfile& profile);

// The profile of a HEIF nclx box from its H.273 code points. Primaries that are sRGB's (or
// unspecified) with a curve close to sRGB's give an empty profile.
ColourSpace SpaceFromNclx(int primaries, int transfer);

// The profile of PNG colour chunks: cHRM (or none), gAMA as stored (100000 / gamma; 0 = none).
// An sRGB chunk is sRGB whatever else the file says, so pass an empty profile for it.
ColourSpace SpaceFromPngChunks(bool hasChrm, Chromaticity white, Chromaticity red,
                               Chromaticity green, Chromaticity blue, std::uint32_t gAMA);

// Converts RGB (3 bytes) or BGRA (4 bytes, alpha kept) pixels from a profile to sRGB.
class SrgbConverter {
 public:
  // Nothing to do (IsIdentity) for an empty profile, an unreadable or non-RGB ICC profile, or
  // one that maps every colour onto itself within a level (an sRGB profile by any name).
  explicit SrgbConverter(const ColourSpace& profile);
  explicit SrgbConverter(const ColourProfile& profile) : SrgbConverter(SpaceOf(profile)) {}
  ~SrgbConverter();
  SrgbConverter(const SrgbConverter&) = delete;
  SrgbConverter& operator=(const SrgbConverter&) = delete;

  bool IsIdentity() const { return !transformRgb_; }
  void ConvertRgb(std::uint8_t* pixels, std::size_t count) const;
  void ConvertBgra(std::uint8_t* pixels, std::size_t count) const;
  void Convert(Image& image) const;

 private:
  void* transformRgb_ = nullptr;
  void* transformBgra_ = nullptr;
};

// True when the profile's colours are sRGB's (no conversion is needed).
bool IsSrgb(const ColourSpace& profile);
inline bool IsSrgb(const ColourProfile& profile) { return IsSrgb(SpaceOf(profile)); }

// Converts the image in place; false (image untouched) when there is nothing to convert.
bool ConvertToSrgb(Image& image, const ColourSpace& profile);
inline bool ConvertToSrgb(Image& image, const ColourProfile& profile) {
  return ConvertToSrgb(image, SpaceOf(profile));
}

// The other way, for a picture shown in sRGB that is saved back under its own profile (RGB or
// BGRA); false (image untouched) when the profile is sRGB's or unreadable.
bool ConvertFromSrgb(Image& image, const ColourSpace& profile);

// The ICC profile a converted file carries: LittleCMS's sRGB, the same bytes every time.
const std::vector<std::uint8_t>& SrgbIccProfile();

// An RGB matrix profile of those primaries and tone curve, as ICC bytes (tests make their
// wide-gamut photos with it).
std::vector<std::uint8_t> MakeRgbIccProfile(const ColourSpace& described);

}  // namespace brimvale
