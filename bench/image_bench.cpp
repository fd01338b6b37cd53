// The image pipeline in one process: a thumbnail by the quick DC road and by libjpeg's scaled
// decode, and the reduced copy. Run: build/bench/image_bench (bench/run.sh compares against
// other tools).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/camera_like_photo.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail.h"
#include "client/upload/image_prep.h"

namespace {

namespace fs = std::filesystem;
using brimvale::Image;

// A 4000 x 3000 camera-like JPEG, made once per run.
const brimvale::bench::CameraLikePhoto& ThePhoto() {
  static brimvale::bench::CameraLikePhoto photo("brimvale-image-bench", 4000, 3000, 250);
  return photo;
}

void BM_MakeThumbnailQuick(benchmark::State& state) {
  const std::string path = ThePhoto().file().string();
  const brimvale::ThumbnailMaker maker;  // the cache off: every round decodes
  for (auto _ : state) {
    brimvale::PhotoItem r;
    if (!maker.Make(path, r, {})) state.SkipWithError("thumbnail failed");
    benchmark::DoNotOptimize(r.ThumbStream.data());
  }
}
BENCHMARK(BM_MakeThumbnailQuick)->Unit(benchmark::kMillisecond);

// The same reduction through libjpeg's 1/8 decode, for comparison with the quick road.
void BM_ThumbnailThroughLibjpeg(benchmark::State& state) {
  const std::string path = ThePhoto().file().string();
  brimvale::JpegDecoder dec;
  brimvale::RowResampler rs;
  std::vector<std::uint8_t> row;
  for (auto _ : state) {
    if (dec.Open(path) != brimvale::JpegOpenStatus::kOk || !dec.Start(100, 75, true)) {
      state.SkipWithError(dec.Error().c_str());
      break;
    }
    rs.Reset(dec.OutputWidth(), dec.OutputHeight(), 100, 75, 3,
             brimvale::ResampleKernel::kAreaAverage);
    row.resize(static_cast<std::size_t>(dec.OutputWidth()) * 3);
    std::uint8_t* p = row.data();
    while (dec.ReadRows(&p, 1) == 1) rs.PushRow(p, [](int, const std::uint8_t*) {});
    dec.Close();
  }
}
BENCHMARK(BM_ThumbnailThroughLibjpeg)->Unit(benchmark::kMillisecond);

void BM_PrepareResizedCopy(benchmark::State& state) {
  const std::string path = ThePhoto().file().string();
  const int percent = static_cast<int>(state.range(0));
  std::string copy;
  for (auto _ : state)
    if (!brimvale::PrepareResizedCopy(path, percent, {}, copy)) state.SkipWithError("no copy");
}
BENCHMARK(BM_PrepareResizedCopy)->Arg(50)->Arg(67)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
