#pragma once
// A photo of any kind as the user sees it: decoded whole, turned upright (a JPEG's EXIF
// Orientation; a HEIF's own transforms) and converted to sRGB.
#include <cstdint>
#include <string>

#include "client/imaging/colour_space.h"
#include "client/library/image.h"

namespace brimvale {

enum class PhotoKind { kUnknown, kJpeg, kPng, kHeif };

// The kind the file's first bytes show; kUnknown for a missing or unreadable file too.
PhotoKind PhotoKindOf(const std::string& path);

// What a photo's file says of its colours (a JPEG's APP2 profile, a HEIF's colr box, a PNG's
// colour chunks); empty for sRGB and for kinds that carry none.
ColourSpace PhotoColourSpace(const std::string& path);

// The lab takes a JPEG in sRGB: any other photo goes as a converted copy.
bool PhotoNeedsLabCopy(const std::string& path);

// The size of the photo as shown, without decoding its pixels; false when unknown.
bool ProbeUprightSize(const std::string& path, int& width, int& height);

// Decodes the whole photo upright in sRGB (RGB). False with error set when it cannot be
// decoded.
bool DecodeUprightPicture(const std::string& path, Image& rgb, std::string* error = nullptr);

}  // namespace brimvale
