#pragma once
// PNG photos through libpng: any colour type and depth to 8-bit RGB (transparency laid on
// white, as paper shows it), with the colour chunks (iCCP, sRGB, cHRM, gAMA) as a profile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

bool LooksLikePng(const std::uint8_t* head, std::size_t size);

// The colour chunks before the pixels (iCCP, sRGB, cHRM, gAMA), as they stand: kNone for an
// sRGB chunk or none at all. False when the file is no readable PNG.
bool ReadPngColourProfile(const std::string& path, ColourProfile& profile);

// The size from the file's first 24 bytes (the signature and the header chunk); false for no PNG.
bool ReadPngPhotoSize(const std::uint8_t* head, std::size_t size, int& width, int& height);

// Decodes the whole picture. False with error set for a missing, damaged or truncated file, or
// one above maxPixels.
bool DecodePngPhoto(const std::string& path, Image& rgb, ColourProfile& profile,
                    std::string* error = nullptr, std::int64_t maxPixels = std::int64_t{1} << 28);

}  // namespace brimvale
