#pragma once
// Separable resampling of 8-bit pictures, fed one source row at a time so that a photo never
// has to be held whole: area averaging for thumbnails and bilinear for copies and previews.
#include <cstdint>
#include <functional>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

enum class ResampleKernel {
  kAreaAverage,  // each output pixel is the mean of the source area it covers
  kBilinear,     // tent filter; widened when shrinking so that no source row is skipped
};

class RowResampler {
 public:
  using EmitRow = std::function<void(int y, const std::uint8_t* row)>;

  // Prepares a srcW x srcH -> dstW x dstH pass over pixels of `channels` bytes. Buffers from
  // an earlier Reset are reused.
  void Reset(int srcW, int srcH, int dstW, int dstH, int channels, ResampleKernel kernel);

  // Feeds source row number `pushed so far`; emits every output row that is now complete,
  // in order. After the last source row all dstH rows have been emitted.
  void PushRow(const std::uint8_t* src, const EmitRow& emit);

  int DstWidth() const { return dstW_; }
  int DstHeight() const { return dstH_; }

 private:
  struct Taps {
    std::vector<int> first;   // first source index of each output index
    std::vector<int> count;   // number of source indices it reads
    std::vector<int> offset;  // start of its weights in `weights`
    std::vector<float> weights;
    int maxCount = 0;
  };
  static void BuildTaps(int src, int dst, ResampleKernel kernel, Taps& taps);
  void HorizontalInto(const std::uint8_t* src, float* out) const;

  int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0, channels_ = 0;
  Taps h_, v_;
  std::vector<float> ring_;  // horizontally resampled source rows, ringRows_ of them
  int ringRows_ = 0;
  int nextSrc_ = 0;
  int nextDst_ = 0;
  std::vector<float> acc_;
  std::vector<std::uint8_t> out_;
};

// Resamples a whole picture into dst (same pixel format) of width x height.
void ResampleImage(const Image& src, Image& dst, int width, int height, ResampleKernel kernel);

// Replaces image by an image of exactly width x height in the same pixel format, the old
// picture stretched over it (bilinear; averaging wider when shrinking more than twofold).
// False, with image unchanged, for a size below 1 x 1 or above 2^28 pixels, or an empty image.
bool ScaleImageTo(Image& image, int width, int height);

}  // namespace brimvale
