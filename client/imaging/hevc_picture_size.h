#pragma once
// The picture size an HEVC sequence parameter set announces, read before any pixel is decoded:
// the decoder sets up buffers for that size whatever the container claims.
#include <cstddef>
#include <cstdint>

namespace brimvale {

// Whether a NAL unit (its two-byte header first) is a sequence parameter set.
bool IsHevcSequenceParameterSet(const std::uint8_t* nal, std::size_t size);

// The size of the pictures the sequence parameter set `nal` describes, its conformance window
// cropped as decoders output them. False for another unit or one that cannot be read.
bool ReadHevcPictureSize(const std::uint8_t* nal, std::size_t size, int& width, int& height);

}  // namespace brimvale
