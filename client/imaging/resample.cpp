/*
 * Resizes pictures in two passes, across and then down, while source rows arrive one at a time.
 * Reset works out, for each output column and row, which source pixels count and by how much.
 * PushRow then shrinks or stretches each row sideways into a ring of float rows and emits every
 * output row whose sources are complete. Reset must come first, and rows must be pushed from top
 * to bottom. ResampleImage and ScaleImageTo run whole images through the same path.
 */
#include "client/imaging/resample.h"

#include <algorithm>
#include <cmath>

namespace brimvale {

// Output i reads count[i] source pixels from first[i] on, with weights starting at offset[i] that
// add up to 1, so flat areas keep their brightness. src must be at least 1.
void RowResampler::BuildTaps(int src, int dst, ResampleKernel kernel, Taps& t) {
  t.first.assign(static_cast<std::size_t>(dst), 0);
  t.count.assign(static_cast<std::size_t>(dst), 0);
  t.offset.assign(static_cast<std::size_t>(dst), 0);
  t.weights.clear();
  t.maxCount = 0;
  const double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    int lo, hi;  // source indices [lo, hi]
    std::size_t start = t.weights.size();
    if (kernel == ResampleKernel::kAreaAverage) {
      // The output pixel's span in source pixels, each weighted by its overlap. From 10 to 4 the
      // scale is 2.5, so output 1 spans 2.5 to 5 and reads pixels 2 to 4 with 0.5, 1 and 1, which
      // become 0.2, 0.4 and 0.4.
      double a = i * scale, b = (i + 1) * scale;
      lo = static_cast<int>(std::floor(a));
      hi = std::min(src - 1, static_cast<int>(std::ceil(b)) - 1);
      lo = std::min(lo, hi);
      for (int j = lo; j <= hi; ++j) {
        double overlap = std::min<double>(b, j + 1) - std::max<double>(a, j);
        t.weights.push_back(static_cast<float>(std::max(0.0, overlap)));
      }
    } else {
      // When shrinking, the triangle widens with the scale so that no source pixel is passed over.
      // When enlarging it stays at 1, a blend of two neighbours: from 2 to 4, output 1 is centred
      // at 0.25 and takes 0.75 and 0.25.
      const double support = std::max(1.0, scale);
      const double centre = (i + 0.5) * scale - 0.5;
      lo = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
      hi = std::min(src - 1, static_cast<int>(std::ceil(centre + support)) - 1);
      // Keeps at least one pixel in the window, which the fallback below relies on when it sets
      // weights[start].
      if (hi < lo) lo = hi = std::clamp(static_cast<int>(std::lround(centre)), 0, src - 1);
      for (int j = lo; j <= hi; ++j)
        t.weights.push_back(
            static_cast<float>(std::max(0.0, 1.0 - std::fabs(j - centre) / support)));
    }
    float sum = 0;
    for (std::size_t k = start; k < t.weights.size(); ++k) sum += t.weights[k];
    if (sum <= 0) {  // degenerate: take the nearest pixel
      for (std::size_t k = start; k < t.weights.size(); ++k) t.weights[k] = 0;
      t.weights[start] = 1;
      sum = 1;
    }
    for (std::size_t k = start; k < t.weights.size(); ++k) t.weights[k] /= sum;
    t.first[static_cast<std::size_t>(i)] = lo;
    t.count[static_cast<std::size_t>(i)] = hi - lo + 1;
    t.offset[static_cast<std::size_t>(i)] = static_cast<int>(start);
    t.maxCount = std::max(t.maxCount, hi - lo + 1);
  }
}

void RowResampler::Reset(int srcW, int srcH, int dstW, int dstH, int channels,
                         ResampleKernel kernel) {
  srcW_ = srcW;
  srcH_ = srcH;
  dstW_ = dstW;
  dstH_ = dstH;
  channels_ = channels;
  BuildTaps(srcW, dstW, kernel, h_);
  BuildTaps(srcH, dstH, kernel, v_);
  // Output rows read consecutive source rows; a ring as deep as the widest window holds them.
  ringRows_ = v_.maxCount + 1;
  const std::size_t rowFloats = static_cast<std::size_t>(dstW) * channels;
  ring_.resize(rowFloats * static_cast<std::size_t>(ringRows_));
  acc_.resize(rowFloats);
  out_.resize(rowFloats);
  // Starting both counters again lets one object serve several pictures.
  nextSrc_ = 0;
  nextDst_ = 0;
}

// The sums stay in float, so rounding happens once, after the vertical pass.
void RowResampler::HorizontalInto(const std::uint8_t* src, float* out) const {
  const int c = channels_;
  for (int x = 0; x < dstW_; ++x) {
    const std::uint8_t* s = src + static_cast<std::size_t>(h_.first[x]) * c;
    const float* w = h_.weights.data() + h_.offset[x];
    const int n = h_.count[x];
    float* o = out + static_cast<std::size_t>(x) * c;
    if (c == 3) {
      float r = 0, g = 0, b = 0;
      for (int k = 0; k < n; ++k, s += 3) {
        r += w[k] * s[0];
        g += w[k] * s[1];
        b += w[k] * s[2];
      }
      o[0] = r;
      o[1] = g;
      o[2] = b;
    } else {
      for (int ch = 0; ch < c; ++ch) o[ch] = 0;
      for (int k = 0; k < n; ++k, s += c)
        for (int ch = 0; ch < c; ++ch) o[ch] += w[k] * s[ch];
    }
  }
}

void RowResampler::PushRow(const std::uint8_t* src, const EmitRow& emit) {
  // Rows beyond the height given to Reset are ignored.
  if (nextSrc_ >= srcH_) return;
  const std::size_t rowFloats = static_cast<std::size_t>(dstW_) * channels_;
  const int y = nextSrc_++;
  HorizontalInto(src, ring_.data() + rowFloats * static_cast<std::size_t>(y % ringRows_));
  // One source row may complete no output row or, when enlarging, several. From 10 rows to 4, the
  // outputs come after source rows 2, 4, 7 and 9.
  while (nextDst_ < dstH_) {
    const int first = v_.first[nextDst_];
    const int n = v_.count[nextDst_];
    if (first + n - 1 > y) break;  // still waiting for source rows
    const float* w = v_.weights.data() + v_.offset[nextDst_];
    float* acc = acc_.data();
    std::fill(acc, acc + rowFloats, 0.0f);
    for (int k = 0; k < n; ++k) {
      const float* row =
          ring_.data() + rowFloats * static_cast<std::size_t>((first + k) % ringRows_);
      const float wk = w[k];
      for (std::size_t i = 0; i < rowFloats; ++i) acc[i] += wk * row[i];
    }
    std::uint8_t* out = out_.data();
    for (std::size_t i = 0; i < rowFloats; ++i) {
      // Adding a half before the cut to an integer rounds to nearest: 99.6 becomes 100.1, then
      // 100.
      float v = acc[i] + 0.5f;
      out[i] = static_cast<std::uint8_t>(v <= 0 ? 0 : (v >= 255 ? 255 : v));
    }
    // The buffer is reused for the next row, so the receiver must copy what it wants to keep.
    emit(nextDst_, out);
    ++nextDst_;
  }
}

void ResampleImage(const Image& src, Image& dst, int width, int height, ResampleKernel kernel) {
  Image result;
  result.Reset(width, height, src.format);
  RowResampler rs;
  rs.Reset(src.width, src.height, width, height, src.BytesPerPixel(), kernel);
  const std::size_t stride = result.Stride();
  for (int y = 0; y < src.height; ++y)
    rs.PushRow(src.Row(y), [&](int oy, const std::uint8_t* row) {
      std::copy(row, row + stride, result.Row(oy));
    });
  // Assigned only after the last source row is read, so dst may be the same image as src.
  dst = std::move(result);
}

bool ScaleImageTo(Image& image, int width, int height) {
  constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
  // Multiplied in 64 bits, so large sizes cannot overflow before the comparison. The limit is 2^28
  // pixels, which 16,384 x 16,384 just meets. On false the image is unchanged.
  if (width < 1 || height < 1 || image.Empty() || std::int64_t{width} * height > kMaxPixels)
    return false;
  Image scaled;
  ResampleImage(image, scaled, width, height, ResampleKernel::kBilinear);
  image = std::move(scaled);
  return true;
}

}  // namespace brimvale
