/*
 * Turns what a photo says about its colours into a ColourSpace and converts pixels between that
 * space and sRGB through LittleCMS. SpaceOf sends the decoder's findings to an ICC profile,
 * SpaceFromNclx or SpaceFromPngChunks, and the latter two return an empty space when the numbers
 * amount to sRGB. SrgbConverter opens the space as a profile, builds its transforms once and then
 * converts in place; ConvertFromSrgb builds the reverse transform for a single picture. For these
 * conversions an empty space means no work, and a profile that cannot be opened is treated the
 * same way.
 */
#include "client/imaging/colour_space.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brimvale {
namespace {

struct Primaries {
  Chromaticity white, red, green, blue;
};

constexpr Chromaticity kD65{0.3127, 0.3290};
constexpr Chromaticity kIlluminantC{0.310, 0.316};

// H.273 colour primaries; false for codes without a fixed set (unspecified, reserved).
bool PrimariesOf(int code, Primaries& p) {
  switch (code) {
    case 1:  // BT.709, sRGB's
    case 5:  // BT.470 B/G differs only in green by a hair
      p = {kD65, {0.64, 0.33}, {code == 5 ? 0.29 : 0.30, 0.60}, {0.15, 0.06}};
      return true;
    case 4:
      p = {kIlluminantC, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}};
      return true;
    case 6:
    case 7:
      p = {kD65, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}};
      return true;
    case 8:
      p = {kIlluminantC, {0.681, 0.319}, {0.243, 0.692}, {0.145, 0.049}};
      return true;
    case 9:
      p = {kD65, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
      return true;
    case 11:  // DCI-P3, its own white
      p = {{0.314, 0.351}, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
      return true;
    case 12:  // Display P3
      p = {kD65, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
      return true;
    case 22:
      p = {kD65, {0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}};
      return true;
    default:
      return false;
  }
}

// LittleCMS's parametric type 4 takes gamma, a, b, c and d: (a*x + b)^gamma from d upwards, c*x
// below. The sRGB curve thus decodes 0.04 as 0.04 / 12.92, about 0.0031. The caller frees the
// curve.
cmsToneCurve* BuildCurve(const ColourSpace& p) {
  switch (p.tone) {
    case ToneCurve::kSrgb: {
      const cmsFloat64Number params[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return cmsBuildParametricToneCurve(nullptr, 4, params);
    }
    case ToneCurve::kBt709: {
      const cmsFloat64Number params[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return cmsBuildParametricToneCurve(nullptr, 4, params);
    }
    case ToneCurve::kLinear:
      return cmsBuildGamma(nullptr, 1.0);
    case ToneCurve::kGamma:
      // An exponent outside 0.1 to 10, or one that is not a number, falls back to 2.2.
      return cmsBuildGamma(nullptr, p.gamma > 0.1 && p.gamma < 10 ? p.gamma : 2.2);
  }
  return nullptr;
}

cmsHPROFILE OpenDescribed(const ColourSpace& p) {
  const cmsCIExyY white{p.white.x, p.white.y, 1.0};
  const cmsCIExyYTRIPLE primaries{
      {p.red.x, p.red.y, 1.0}, {p.green.x, p.green.y, 1.0}, {p.blue.x, p.blue.y, 1.0}};
  cmsToneCurve* curve = BuildCurve(p);
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // The profile holds its own copy of the curve, which the three channels share, so it is freed
  // once here whether or not the profile was made.
  cmsFreeToneCurve(curve);
  return profile;
}

// Null means no conversion is possible; otherwise the caller must close the profile. An ICC
// profile that is unreadable or not RGB does not fall back to the described primaries.
cmsHPROFILE OpenSource(const ColourSpace& p) {
  if (!p.icc.empty()) {
    cmsHPROFILE profile =
        cmsOpenProfileFromMem(p.icc.data(), static_cast<cmsUInt32Number>(p.icc.size()));
    // Grey and CMYK profiles describe pixels the decoders have already made RGB.
    if (profile && cmsGetColorSpace(profile) != cmsSigRgbData) {
      cmsCloseProfile(profile);
      return nullptr;
    }
    return profile;
  }
  return p.described ? OpenDescribed(p) : nullptr;
}

// The tolerance absorbs the rounding of stored coordinates yet still tells 0.29 from 0.30.
bool Near(Chromaticity a, Chromaticity b) {
  return std::fabs(a.x - b.x) < 0.002 && std::fabs(a.y - b.y) < 0.002;
}

// Every colour of a coarse grid comes back within a level.
bool MapsOntoItself(cmsHTRANSFORM t) {
  constexpr int kSteps = 9;
  std::uint8_t in[kSteps * kSteps * kSteps * 3];
  std::uint8_t out[sizeof in];
  std::size_t n = 0;
  for (int r = 0; r < kSteps; ++r)
    for (int g = 0; g < kSteps; ++g)
      for (int b = 0; b < kSteps; ++b) {
        // Nine levels per channel, 0, 31, 63 and so on up to 255, make 729 colours that include
        // black, white and the pure primaries.
        in[n++] = static_cast<std::uint8_t>(r * 255 / (kSteps - 1));
        in[n++] = static_cast<std::uint8_t>(g * 255 / (kSteps - 1));
        in[n++] = static_cast<std::uint8_t>(b * 255 / (kSteps - 1));
      }
  cmsDoTransform(t, in, out, kSteps * kSteps * kSteps);
  for (std::size_t i = 0; i < n; ++i)
    if (std::abs(int{in[i]} - int{out[i]}) > 1) return false;
  return true;
}

}  // namespace

ColourSpace SpaceOf(const ColourProfile& profile) {
  switch (profile.kind) {
    case ColourProfile::Kind::kNone:
      break;
    case ColourProfile::Kind::kIcc: {
      ColourSpace s;
      s.icc = profile.icc;
      return s;
    }
    case ColourProfile::Kind::kNclx:
      return SpaceFromNclx(profile.nclx.primaries, profile.nclx.transfer);
    case ColourProfile::Kind::kPrimaries: {
      const auto& p = profile.primaries;
      const double gamma = p.gamma > 0.1 && p.gamma < 10 ? p.gamma : 2.2;
      // The gamma is passed the way a gAMA chunk stores it: 2.2 becomes 45455, which
      // SpaceFromPngChunks takes for sRGB's curve, and 1.8 becomes 55556.
      return SpaceFromPngChunks(true, {p.white[0], p.white[1]}, {p.red[0], p.red[1]},
                                {p.green[0], p.green[1]}, {p.blue[0], p.blue[1]},
                                static_cast<std::uint32_t>(std::lround(100000.0 / gamma)));
    }
  }
  return {};
}

ColourSpace SpaceFromNclx(int primaries, int transfer) {
  ColourSpace p;
  Primaries set;
  const bool known = PrimariesOf(primaries, set);
  switch (transfer) {
    case 1:
    case 6:
    case 14:
    case 15:
      p.tone = ToneCurve::kBt709;
      break;
    case 4:
      p.tone = ToneCurve::kGamma;
      p.gamma = 2.2;
      break;
    case 5:
      p.tone = ToneCurve::kGamma;
      p.gamma = 2.8;
      break;
    case 8:
      p.tone = ToneCurve::kLinear;
      break;
    default:  // sRGB, unspecified, and curves a print cannot show (PQ, HLG) read as sRGB
      p.tone = ToneCurve::kSrgb;
      break;
  }
  // sRGB's primaries with a display curve: what every viewer shows as sRGB.
  const bool srgbPrimaries = !known || primaries == 1 || primaries == 5;
  // Primaries 1 with transfer 13 end here, empty; primaries 12 with transfer 13 go on as Display
  // P3, and primaries 1 with transfer 8 go on because a linear curve needs converting.
  if (srgbPrimaries && (p.tone == ToneCurve::kSrgb || p.tone == ToneCurve::kBt709)) return {};
  // An unknown code left set unfilled, so a gamma or linear curve is paired with sRGB's primaries.
  if (!known) PrimariesOf(1, set);
  p.described = true;
  p.white = set.white;
  p.red = set.red;
  p.green = set.green;
  p.blue = set.blue;
  return p;
}

ColourSpace SpaceFromPngChunks(bool hasChrm, Chromaticity white, Chromaticity red,
                               Chromaticity green, Chromaticity blue, std::uint32_t gAMA) {
  ColourSpace p;
  Primaries srgb;
  PrimariesOf(1, srgb);
  const bool srgbPrimaries = !hasChrm || (Near(white, srgb.white) && Near(red, srgb.red) &&
                                          Near(green, srgb.green) && Near(blue, srgb.blue));
  // 1 / 2.2 is how most writers say "sRGB" in a gAMA chunk.
  const bool srgbGamma = gAMA == 0 || (gAMA >= 45000 && gAMA <= 46000);
  if (srgbPrimaries && srgbGamma) return {};
  p.described = true;
  // Without cHRM the members keep their defaults, which are sRGB's primaries.
  if (hasChrm) {
    p.white = white;
    p.red = red;
    p.green = green;
    p.blue = blue;
  }
  if (srgbGamma) {
    p.tone = ToneCurve::kSrgb;
  } else {
    p.tone = ToneCurve::kGamma;
    // gAMA is not 0 here, since 0 counts as sRGB's gamma above; 55556 gives about 1.8.
    p.gamma = 100000.0 / gAMA;
  }
  return p;
}

SrgbConverter::SrgbConverter(const ColourSpace& profile) {
  // Each early return leaves both transforms null, which makes the converter an identity.
  if (profile.Empty()) return;
  cmsHPROFILE source = OpenSource(profile);
  if (!source) return;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM rgb =
      cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  cmsHTRANSFORM bgra = nullptr;
  // The RGB transform is tried on the colour grid first; the BGRA one is built only when there is
  // something to convert.
  if (rgb && !MapsOntoItself(rgb))
    bgra = cmsCreateTransform(source, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                              cmsFLAGS_COPY_ALPHA);
  // LittleCMS transforms do not need their profiles once created.
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  // Both transforms are kept or neither: IsIdentity looks only at the RGB one, so a lone RGB
  // transform would promise a conversion that ConvertBgra then skips.
  if (rgb && bgra) {
    transformRgb_ = rgb;
    transformBgra_ = bgra;
    return;
  }
  if (rgb) cmsDeleteTransform(rgb);
  if (bgra) cmsDeleteTransform(bgra);
}

SrgbConverter::~SrgbConverter() {
  if (transformRgb_) cmsDeleteTransform(transformRgb_);
  if (transformBgra_) cmsDeleteTransform(transformBgra_);
}

void SrgbConverter::ConvertRgb(std::uint8_t* pixels, std::size_t count) const {
  if (!transformRgb_ || count == 0) return;
  cmsDoTransform(transformRgb_, pixels, pixels, static_cast<cmsUInt32Number>(count));
}

void SrgbConverter::ConvertBgra(std::uint8_t* pixels, std::size_t count) const {
  if (!transformBgra_ || count == 0) return;
  cmsDoTransform(transformBgra_, pixels, pixels, static_cast<cmsUInt32Number>(count));
}

void SrgbConverter::Convert(Image& image) const {
  if (IsIdentity() || image.Empty()) return;
  // Row by row: a photo's pixel count can pass what one call takes.
  for (int y = 0; y < image.height; ++y) {
    if (image.format == PixelFormat::kRgb24)
      ConvertRgb(image.Row(y), static_cast<std::size_t>(image.width));
    else
      ConvertBgra(image.Row(y), static_cast<std::size_t>(image.width));
  }
}

bool IsSrgb(const ColourSpace& profile) {
  // A profile that cannot be opened counts as sRGB too. A non-empty space costs a whole temporary
  // converter on each call.
  return profile.Empty() || SrgbConverter(profile).IsIdentity();
}

bool ConvertToSrgb(Image& image, const ColourSpace& profile) {
  if (profile.Empty()) return false;
  const SrgbConverter converter(profile);
  if (converter.IsIdentity()) return false;
  converter.Convert(image);
  return true;
}

bool ConvertFromSrgb(Image& image, const ColourSpace& profile) {
  // IsSrgb tests the way to sRGB, so a profile that ConvertToSrgb leaves alone is left alone here
  // too.
  if (profile.Empty() || image.Empty() || IsSrgb(profile)) return false;
  cmsHPROFILE target = OpenSource(profile);
  if (!target) return false;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  const bool rgb = image.format == PixelFormat::kRgb24;
  cmsHTRANSFORM t = cmsCreateTransform(srgb, rgb ? TYPE_RGB_8 : TYPE_BGRA_8, target,
                                       rgb ? TYPE_RGB_8 : TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                       rgb ? 0 : cmsFLAGS_COPY_ALPHA);
  cmsCloseProfile(srgb);
  cmsCloseProfile(target);
  if (!t) return false;
  for (int y = 0; y < image.height; ++y)
    cmsDoTransform(t, image.Row(y), image.Row(y), static_cast<cmsUInt32Number>(image.width));
  cmsDeleteTransform(t);
  return true;
}

const std::vector<std::uint8_t>& SrgbIccProfile() {
  // Built on the first call and kept for the life of the program, so the reference stays valid;
  // empty if LittleCMS could not write the profile.
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // Called with a null buffer, it only reports the size; the second call below writes the bytes.
    if (srgb && cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
      out.resize(size);
      if (!cmsSaveProfileToMem(srgb, out.data(), &size)) out.clear();
    }
    if (srgb) cmsCloseProfile(srgb);
    return out;
  }();
  return bytes;
}

std::vector<std::uint8_t> MakeRgbIccProfile(const ColourSpace& described) {
  std::vector<std::uint8_t> out;
  // Uses the primaries and tone curve whatever the described flag says, and ignores icc; a default
  // ColourSpace gives a profile with sRGB's numbers.
  cmsHPROFILE profile = OpenDescribed(described);
  if (!profile) return out;
  cmsUInt32Number size = 0;
  if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    out.resize(size);
    if (!cmsSaveProfileToMem(profile, out.data(), &size)) out.clear();
  }
  cmsCloseProfile(profile);
  return out;
}

}  // namespace brimvale
