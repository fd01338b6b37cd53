#pragma once
// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" segments, split into numbered
// chunks of at most 64 KB each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimvale {

// Reads the segments before the first scan of the JPEG bytes in hand (the head of a file is
// enough when it reaches the scan). True with the chunks joined in order when every chunk the
// first announces is there; false, icc empty, otherwise (no profile, or a damaged one).
bool ReadJpegIccProfile(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& icc);

// The APP2 payloads (each "ICC_PROFILE\0", number, count, bytes) that carry icc.
std::vector<std::vector<std::uint8_t>> JpegIccSegments(const std::vector<std::uint8_t>& icc);

}  // namespace brimvale
