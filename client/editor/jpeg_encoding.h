#pragma once
// How an edited photo is encoded: at the quality the photo was saved with, estimated from its
// quantization tables, and with its own chroma subsampling, so a save neither bloats a photo
// shot at a low quality nor degrades one shot at a high one.
#include <cstdint>
#include <optional>
#include <string>

#include "client/imaging/image.h"

namespace brimvale {

// The quality of a photo whose tables are not the standard ones scaled (and of other formats).
constexpr int kEditorJpegQuality = 95;

enum class ChromaSubsampling { k444, k422, k420, k440, k411, kGrey };

struct JpegEncoding {
  int quality = kEditorJpegQuality;
  ChromaSubsampling sampling = ChromaSubsampling::k420;
};

// The quality 1..100 whose scaled standard tables are luma (and chroma, when given), 64
// values in natural order each; a value off by one is tolerated (another encoder's rounding).
// 0 when the tables are not standard-shaped.
int EstimateJpegQuality(const std::uint16_t* luma, const std::uint16_t* chroma);

// The encoding of a JPEG file as read from its header; none when it is not a readable JPEG.
std::optional<JpegEncoding> ReadJpegEncoding(const std::string& path);

// Encodes an RGB or BGRA picture (alpha dropped) as a baseline JPEG. A grey subsampling is
// used only for a picture that is still grey; a coloured one gets full chroma.
bool EncodeJpeg(const Image& image, const JpegEncoding& encoding, std::string& bytes,
                std::string* error = nullptr);

}  // namespace brimvale
