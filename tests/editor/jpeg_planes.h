#pragma once
// A JPEG's components as the decoder's inverse DCT gives them, before chroma upsampling and
// colour conversion. A lossless turn moves coefficients only, so the turned file's planes are
// the original's planes turned, but for the one level by which the integer inverse DCT may
// round differently once rows and columns swap. Compared as RGB the two would differ by more:
// the upsampler's rounding is not symmetric under a transpose, and a level in Y plus one in Cb
// or Cr adds up to three in a colour.
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/metadata/orientation.h"
#include "support/test_support.h"

namespace brimvale::testing {

struct JpegPlane {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> samples;
};

inline std::vector<JpegPlane> DecodePlanes(const std::filesystem::path& file) {
  const auto bytes = ReadFileBytes(file);
  std::vector<JpegPlane> planes;
  tjhandle h = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (h && tjDecompressHeader3(h, bytes.data(), bytes.size(), &width, &height, &subsampling,
                               &colourspace) == 0) {
    const int count = subsampling == TJSAMP_GRAY ? 1 : 3;
    unsigned char* rows[3] = {};
    int strides[3] = {};
    planes.resize(count);
    for (int c = 0; c < count; ++c) {
      planes[c].width = tjPlaneWidth(c, width, subsampling);
      planes[c].height = tjPlaneHeight(c, height, subsampling);
      planes[c].samples.resize(static_cast<std::size_t>(planes[c].width) * planes[c].height);
      rows[c] = planes[c].samples.data();
      strides[c] = planes[c].width;
    }
    if (tjDecompressToYUVPlanes(h, bytes.data(), bytes.size(), rows, width, strides, height,
                                TJFLAG_ACCURATEDCT) != 0)
      planes.clear();
  }
  if (h) tjDestroy(h);
  return planes;
}

// The largest difference between the planes of `turned` and those of `original` shown by
// orientation; 999 when their number or sizes do not match.
inline int WorstPlaneDifference(const std::vector<JpegPlane>& turned,
                                const std::vector<JpegPlane>& original, int orientation) {
  if (turned.empty() || turned.size() != original.size()) return 999;
  int worst = 0;
  for (std::size_t c = 0; c < turned.size(); ++c) {
    const JpegPlane& o = original[c];
    const GridSize stored{o.width, o.height};
    if (ShownSize(o.width, o.height, orientation) != GridSize{turned[c].width, turned[c].height})
      return 999;
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x) {
        const GridPoint p = StoredToShown({x, y}, stored, orientation);
        const int a = o.samples[static_cast<std::size_t>(y) * o.width + x];
        const int b = turned[c].samples[static_cast<std::size_t>(p.y) * turned[c].width + p.x];
        worst = std::max(worst, std::abs(a - b));
      }
  }
  return worst;
}

}  // namespace brimvale::testing
