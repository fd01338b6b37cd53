#include "client/imaging/hevc_picture_size.h"

#include <cstdint>

namespace brimvale {
namespace {

constexpr int kSequenceParameterSet = 33;
constexpr std::size_t kBodyMax = 1024;  // the fields read lie in the first few dozen bytes

// Bits of a NAL unit's body, the emulation prevention bytes (00 00 03) taken out.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && used_ < kBodyMax; ++i) {
      if (zeros_ >= 2 && data[i] == 3) {
        zeros_ = 0;
        continue;
      }
      zeros_ = data[i] == 0 ? zeros_ + 1 : 0;
      bytes_[used_++] = data[i];
    }
  }
  bool Ok() const { return ok_; }
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bit_ >= used_ * 8) {
        ok_ = false;
        return 0;
      }
      v = v << 1 | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1);
      ++bit_;
    }
    return v;
  }
  void Skip(int n) { Bits(n); }
  // Exp-Golomb, unsigned; more than 31 leading zeros is no value a parameter set holds.
  std::uint32_t Golomb() {
    int zeros = 0;
    while (ok_ && Bits(1) == 0)
      if (++zeros > 31) ok_ = false;
    if (!ok_) return 0;
    return static_cast<std::uint32_t>((std::uint64_t{1} << zeros) - 1 + Bits(zeros));
  }

 private:
  std::uint8_t bytes_[kBodyMax] = {};
  std::size_t used_ = 0;
  std::size_t bit_ = 0;
  int zeros_ = 0;
  bool ok_ = true;
};

}  // namespace

bool IsHevcSequenceParameterSet(const std::uint8_t* nal, std::size_t size) {
  return size >= 2 && ((nal[0] >> 1) & 0x3F) == kSequenceParameterSet;
}

bool ReadHevcPictureSize(const std::uint8_t* nal, std::size_t size, int& width, int& height) {
  if (!IsHevcSequenceParameterSet(nal, size)) return false;
  BitReader r(nal + 2, size - 2);
  r.Skip(4);                                          // the video parameter set's id
  const int subLayers = static_cast<int>(r.Bits(3));  // less one
  r.Skip(1);
  // profile_tier_level: the general profile (88 bits) and level (8), then each sub-layer's
  r.Skip(96);
  bool profile[8] = {}, level[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profile[i] = r.Bits(1) != 0;
    level[i] = r.Bits(1) != 0;
  }
  if (subLayers > 0) r.Skip(2 * (8 - subLayers));
  for (int i = 0; i < subLayers; ++i) r.Skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
  r.Golomb();  // this set's id
  const std::uint32_t chroma = r.Golomb();
  if (chroma == 3) r.Skip(1);  // separate colour planes
  const std::uint64_t codedWidth = r.Golomb(), codedHeight = r.Golomb();
  std::uint64_t left = 0, right = 0, top = 0, bottom = 0;
  if (r.Bits(1)) {
    left = r.Golomb();
    right = r.Golomb();
    top = r.Golomb();
    bottom = r.Golomb();
  }
  if (!r.Ok() || chroma > 3) return false;
  // The window counts chroma samples: two luma samples each across 4:2:0 and 4:2:2, down 4:2:0.
  const std::uint64_t unitX = chroma == 1 || chroma == 2 ? 2 : 1, unitY = chroma == 1 ? 2 : 1;
  const std::uint64_t cropX = unitX * (left + right), cropY = unitY * (top + bottom);
  if (codedWidth <= cropX || codedHeight <= cropY || codedWidth > INT32_MAX ||
      codedHeight > INT32_MAX)
    return false;
  width = static_cast<int>(codedWidth - cropX);
  height = static_cast<int>(codedHeight - cropY);
  return true;
}

}  // namespace brimvale
