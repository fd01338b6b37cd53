#pragma once
// PNG photos through libpng: any colour type and depth to 8-bit RGB (transparency laid on
// white, as paper shows it), with the colour chunks (iCCP, sRGB, cHRM, gAMA) as a profile.
// Rows are reduced as they are read, so a small picture of a large photo never holds it whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

// The most a PNG photo may claim: more than an A4 page scanned at 1,000 dpi or a 35 mm frame
// at 7,200 dpi. A header past it is refused before any pixel is read.
constexpr std::int64_t kPngPhotoPixelsMax = 100'000'000;
constexpr std::uint32_t kPngPhotoSideMax = 65'535;

bool LooksLikePng(const std::uint8_t* head, std::size_t size);

// The colour chunks before the pixels (iCCP, sRGB, cHRM, gAMA), as they stand: kNone for an
// sRGB chunk or none at all. False when the file is no readable PNG.
bool ReadPngColourProfile(const std::string& path, ColourProfile& profile);

// The size from the file's first 24 bytes (the signature and the header chunk); false for no PNG.
bool ReadPngPhotoSize(const std::uint8_t* head, std::size_t size, int& width, int& height);

// Whether a photo of that size is one a PNG photo may be.
bool PngPhotoSizeAllowed(std::int64_t width, std::int64_t height);

// What a decode held: how many of the photo's rows at once (one, unless a full-size picture of
// an interlaced file is asked for).
struct PngDecodeCounts {
  std::int64_t rowsHeld = 0;
};

// Decodes the photo in `file` into sink, reduced while read by the largest whole factor that
// still covers sink.Wanted. info gets the photo's size, profile its colour chunks. False with
// error set for a damaged or truncated file, or one past the limits above.
bool DecodePngPhoto(std::FILE* file, ImageSink& sink, ImageInfo& info, ColourProfile& profile,
                    std::string& error, PngDecodeCounts* counts = nullptr);

// Decodes the whole picture. False with error set as above (error prefixed by the path).
bool DecodePngPhoto(const std::string& path, Image& rgb, ColourProfile& profile,
                    std::string* error = nullptr);

}  // namespace brimvale
