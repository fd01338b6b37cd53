#pragma once
// The JPEG copy the lab receives of a photo it cannot take as it is (a HEIC, AVIF or PNG, or a
// JPEG in another colour space than sRGB): upright, sRGB with the sRGB profile embedded,
// quality 95, reduced like any photo when the order asks for it.
#include <cstdint>
#include <optional>
#include <string>

namespace brimvale {

constexpr int kLabCopyQuality = 95;

// The photo's name with its extension replaced by the lab format's (".jpg": "IMG_1.HEIC" ->
// "IMG_1.jpg"); a name without one gets it added. What "sFile" says and what the copy is called.
std::string LabFileName(const std::string& fileName);

// The name a JPEG made of the photo goes under: the photo's own ("IMG_1.JPG", "xjpg") unless it
// ends in another file name of the format table ("a.jpeg", "IMG_1.heic": LabFileName).
std::string LabJpegName(const std::string& fileName);

// Writes the copy of the photo at path into outFolder under LabFileName(fileName) and gives
// its path in outPath; percent (1 to 100) reduces it as a reduced copy is reduced, in the
// photo's stored grid, before it is turned upright. The file appears only when complete. False
// (error set) when the photo cannot be decoded or the copy cannot be written.
bool PrepareLabCopy(const std::string& path, const std::string& fileName,
                    std::optional<std::int32_t> percent, const std::string& outFolder,
                    std::string& outPath, std::string* error = nullptr);

}  // namespace brimvale
