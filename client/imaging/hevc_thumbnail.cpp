#include "client/imaging/hevc_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "client/imaging/hevc_library.h"
#include "client/imaging/hevc_picture_size.h"
#include "client/imaging/orient_image.h"
#include "client/metadata/byte_source.h"

namespace brimvale {
namespace {

// A thumbnail image is small; more than this is no thumbnail this path takes.
constexpr std::uint64_t kMaxItemBytes = std::uint64_t{16} << 20;

const HevcLibrary& Hevc() { return *LoadHevcLibrary(); }

struct DecoderFree {
  void operator()(de265_decoder_context* d) const { Hevc().free_decoder(d); }
};
using DecoderPtr = std::unique_ptr<de265_decoder_context, DecoderFree>;

// One decoder per thread, reset between pictures: making one costs a fifth of decoding a
// phone's thumbnail image. One that failed on a picture is not used again.
class ThreadDecoder {
 public:
  de265_decoder_context* Get() {
    if (!decoder_) decoder_.reset(Hevc().new_decoder());
    return decoder_.get();
  }
  void Done(bool ok) {
    if (ok && decoder_)
      Hevc().reset(decoder_.get());
    else
      decoder_.reset();
  }

 private:
  DecoderPtr decoder_;
};

// The item's bytes, from the head the caller holds where they lie in it, else from the file.
bool ReadItem(const std::string& path, const std::uint8_t* head, std::size_t headSize,
              const HeifThumbnailItem& item, std::vector<std::uint8_t>& data, bool& tooLarge,
              std::string& error) {
  std::uint64_t total = 0;
  for (const HeifExtent& e : item.extents) {
    if (e.length > kMaxItemBytes - total) {
      tooLarge = true;
      error = "the thumbnail image is too large";
      return false;
    }
    total += e.length;
  }
  data.resize(static_cast<std::size_t>(total));
  FileByteSource file;  // opened for the first extent past the head
  bool opened = false;
  std::size_t at = 0;
  for (const HeifExtent& e : item.extents) {
    const auto length = static_cast<std::size_t>(e.length);
    if (e.offset <= headSize && length <= headSize - e.offset) {
      std::memcpy(data.data() + at, head + e.offset, length);
    } else {
      if (!opened) {
        if (!file.Open(path, &error)) return false;
        opened = true;
      }
      if (file.ReadAt(e.offset, data.data() + at, length) != length) {
        error = path + ": the thumbnail image lies past the end of the file";
        return false;
      }
    }
    at += length;
  }
  return true;
}

// Whether the 'hvcC' box says the pictures are 8-bit 4:2:0.
bool ConfigTaken(const std::uint8_t* c, std::size_t size, std::string& error) {
  if (size < 23) {
    error = "the decoder configuration is short";
    return false;
  }
  const int chroma = c[16] & 3, lumaBits = (c[17] & 7) + 8, chromaBits = (c[18] & 7) + 8;
  if (chroma != 1 || lumaBits != 8 || chromaBits != 8) {
    error = "not 8-bit 4:2:0";
    return false;
  }
  return true;
}

// The parameter sets of an 'hvcC' box, each handed to `take`; false when the box is damaged
// or `take` says no. lengthSize gets the NAL units' length field size.
template <typename Take>
bool EachConfigUnit(const std::uint8_t* c, std::size_t size, int& lengthSize, Take take) {
  if (size < 23) return false;
  lengthSize = (c[21] & 3) + 1;
  std::size_t at = 23;
  for (int array = 0, arrays = c[22]; array < arrays; ++array) {
    if (size - at < 3) return false;
    const int count = c[at + 1] << 8 | c[at + 2];
    at += 3;
    for (int i = 0; i < count; ++i) {
      if (size - at < 2) return false;
      const std::size_t length = static_cast<std::size_t>(c[at] << 8 | c[at + 1]);
      at += 2;
      if (size - at < length || !take(c + at, length)) return false;
      at += length;
    }
  }
  return true;
}

// The NAL units of the picture's bytes, each handed to `take`; false when they are damaged or
// `take` says no.
template <typename Take>
bool EachPictureUnit(const std::vector<std::uint8_t>& data, int lengthSize, Take take) {
  for (std::size_t at = 0; at < data.size();) {
    if (data.size() - at < static_cast<std::size_t>(lengthSize)) return false;
    std::size_t length = 0;
    for (int i = 0; i < lengthSize; ++i) length = length << 8 | data[at++];
    if (data.size() - at < length || length > static_cast<std::size_t>(INT32_MAX)) return false;
    if (!take(data.data() + at, length)) return false;
    at += length;
  }
  return true;
}

// Whether every sequence parameter set a decoder would be given, in the configuration and
// among the picture's units, announces the item's coded size (either way round: a turn may be
// written into it). Units past damage are never given to a decoder.
bool SizesAgree(const std::uint8_t* config, std::size_t configSize,
                const std::vector<std::uint8_t>& data, const HeifThumbnailItem& item) {
  bool agree = true;
  const auto check = [&](const std::uint8_t* nal, std::size_t size) {
    int w = 0, h = 0;
    if (IsHevcSequenceParameterSet(nal, size))
      agree = ReadHevcPictureSize(nal, size, w, h) &&
              ((w == item.codedWidth && h == item.codedHeight) ||
               (w == item.codedHeight && h == item.codedWidth));
    return agree;
  };
  int lengthSize = 4;
  if (EachConfigUnit(config, configSize, lengthSize, check) && agree)
    EachPictureUnit(data, lengthSize, check);
  return agree;
}

// YCbCr to RGB by the matrix of ITU-T H.273 code point `matrix` (unspecified: BT.601, as the
// HEIF library takes it), chroma from the nearest sample, as that library does. 16-bit fixed
// point.
struct Matrix {
  int rCr = 0, gCb = 0, gCr = 0, bCb = 0;
  int yScale = 0, cScale = 0, yOffset = 0;
};

bool MatrixFor(const HeifColour& colour, Matrix& m) {
  double kr = 0.299, kb = 0.114;
  switch (colour.nclx ? colour.matrix : 2) {
    case 1:
      kr = 0.2126, kb = 0.0722;
      break;
    case 2:
    case 5:
    case 6:
      break;
    case 4:
      kr = 0.30, kb = 0.11;
      break;
    case 7:
      kr = 0.212, kb = 0.087;
      break;
    case 9:
    case 10:
      kr = 0.2627, kb = 0.0593;
      break;
    default:
      return false;
  }
  // Without an nclx box the pictures are taken as full range, as the HEIF library does.
  const bool full = !colour.nclx || colour.fullRange;
  const double kg = 1.0 - kr - kb;
  const double ys = full ? 1.0 : 255.0 / 219.0, cs = full ? 1.0 : 255.0 / 224.0;
  auto fixed = [](double v) { return static_cast<int>(std::lround(v * 65536.0)); };
  m.yScale = fixed(ys);
  m.cScale = fixed(cs);
  m.yOffset = full ? 0 : 16;
  m.rCr = fixed(2.0 * (1.0 - kr) * cs);
  m.gCb = fixed(2.0 * kb * (1.0 - kb) / kg * cs);
  m.gCr = fixed(2.0 * kr * (1.0 - kr) / kg * cs);
  m.bCb = fixed(2.0 * (1.0 - kb) * cs);
  return true;
}

std::uint8_t Clamp(int v) {
  v = (v + 32768) >> 16;
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

bool ToRgb(const de265_image* picture, const Matrix& m, Image& rgb, std::string& error) {
  const HevcLibrary& h = Hevc();
  if (h.get_chroma_format(picture) != de265_chroma_420 || h.get_bits_per_pixel(picture, 0) != 8 ||
      h.get_bits_per_pixel(picture, 1) != 8 || h.get_bits_per_pixel(picture, 2) != 8) {
    error = "not 8-bit 4:2:0";
    return false;
  }
  const int w = h.get_image_width(picture, 0), ht = h.get_image_height(picture, 0);
  const int cw = h.get_image_width(picture, 1), ch = h.get_image_height(picture, 1);
  int ys = 0, cbs = 0, crs = 0;
  const std::uint8_t* yp = h.get_image_plane(picture, 0, &ys);
  const std::uint8_t* cbp = h.get_image_plane(picture, 1, &cbs);
  const std::uint8_t* crp = h.get_image_plane(picture, 2, &crs);
  if (!yp || !cbp || !crp || w <= 0 || ht <= 0 || cw < (w + 1) / 2 || ch < (ht + 1) / 2) {
    error = "the decoded picture has no pixels";
    return false;
  }
  rgb.Reset(w, ht, PixelFormat::kRgb24);
  for (int y = 0; y < ht; ++y) {
    const std::uint8_t* yr = yp + static_cast<std::ptrdiff_t>(ys) * y;
    const std::uint8_t* cbr = cbp + static_cast<std::ptrdiff_t>(cbs) * (y / 2);
    const std::uint8_t* crr = crp + static_cast<std::ptrdiff_t>(crs) * (y / 2);
    std::uint8_t* out = rgb.Row(y);
    for (int x = 0; x < w; ++x, out += 3) {
      const int luma = (yr[x] - m.yOffset) * m.yScale;
      const int cb = cbr[x / 2] - 128, cr = crr[x / 2] - 128;
      out[0] = Clamp(luma + m.rCr * cr);
      out[1] = Clamp(luma - m.gCb * cb - m.gCr * cr);
      out[2] = Clamp(luma + m.bCb * cb);
    }
  }
  return true;
}

bool DecodeWith(de265_decoder_context* decoder, const std::uint8_t* config, std::size_t configSize,
                const std::vector<std::uint8_t>& data, const Matrix& matrix, Image& rgb,
                std::string& error) {
  int lengthSize = 4;
  const auto push = [decoder](const std::uint8_t* nal, std::size_t size) {
    return Hevc().push_NAL(decoder, nal, static_cast<int>(size), 0, nullptr) == DE265_OK;
  };
  if (!ConfigTaken(config, configSize, error) ||
      !EachConfigUnit(config, configSize, lengthSize, push) ||
      !EachPictureUnit(data, lengthSize, push)) {
    if (error.empty()) error = "the thumbnail image is damaged";
    return false;
  }
  Hevc().flush_data(decoder);
  const de265_image* picture = nullptr;
  for (int more = 1; more && !picture;) {
    const de265_error e = Hevc().decode(decoder, &more);
    // Values from 1000 up are warnings: the picture is still decoded.
    if (e != DE265_OK && e != DE265_ERROR_WAITING_FOR_INPUT_DATA && e < 1000) {
      error = std::string("the thumbnail image is damaged: ") + Hevc().get_error_text(e);
      return false;
    }
    picture = Hevc().get_next_picture(decoder);
  }
  if (!picture) {
    error = "the thumbnail image holds no picture";
    return false;
  }
  return ToRgb(picture, matrix, rgb, error);
}

}  // namespace

HevcThumbnailRead DecodeHevcThumbnail(const std::string& path, const std::uint8_t* head,
                                      std::size_t headSize, const HeifThumbnailItem& item,
                                      Image& rgb, std::string& error) {
  Matrix matrix;
  if (!item.direct || item.configSize > headSize || item.configAt > headSize - item.configSize) {
    error = "the thumbnail image is not described plainly";
    return HevcThumbnailRead::kNotTaken;
  }
  if (!MatrixFor(item.colour, matrix)) {
    error = "the thumbnail image's colour matrix is not one this reader knows";
    return HevcThumbnailRead::kNotTaken;
  }
  if (!LoadHevcLibrary(&error)) return HevcThumbnailRead::kNotTaken;
  thread_local std::vector<std::uint8_t> data;
  bool tooLarge = false;
  if (!ReadItem(path, head, headSize, item, data, tooLarge, error))
    return tooLarge ? HevcThumbnailRead::kRefused : HevcThumbnailRead::kNotTaken;
  const std::uint8_t* config = head + item.configAt;
  if (!SizesAgree(config, item.configSize, data, item)) {
    error = "the thumbnail image's stream is not of the size its item says";
    return HevcThumbnailRead::kRefused;
  }
  thread_local ThreadDecoder decoders;
  de265_decoder_context* decoder = decoders.Get();
  if (!decoder) {
    error = "out of memory";
    return HevcThumbnailRead::kNotTaken;
  }
  const bool ok = DecodeWith(decoder, config, item.configSize, data, matrix, rgb, error);
  decoders.Done(ok);
  if (!ok) return HevcThumbnailRead::kNotTaken;
  OrientImage(rgb, item.turn);
  if (rgb.width != item.width || rgb.height != item.height) {
    error = "the thumbnail image's size differs from its item's";
    return HevcThumbnailRead::kNotTaken;
  }
  return HevcThumbnailRead::kOk;
}

}  // namespace brimvale
