#pragma once
// PNG photos through libpng: any colour type and depth to 8-bit RGB (transparency laid on
// white, as paper shows it), with the colour chunks (iCCP, sRGB, cHRM, gAMA) as a profile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/imaging/colour_space.h"
#include "client/library/image.h"

namespace brimvale {

bool LooksLikePng(const std::uint8_t* head, std::size_t size);

// The size from the header; false for no PNG.
bool ReadPngPhotoSize(const std::string& path, int& width, int& height);

// Decodes the whole picture. False with error set for a missing, damaged or truncated file, or
// one above maxPixels.
bool DecodePngPhoto(const std::string& path, Image& rgb, ColourSpace& profile,
                    std::string* error = nullptr, std::int64_t maxPixels = std::int64_t{1} << 28);

}  // namespace brimvale
