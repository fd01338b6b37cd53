// The image pipeline in one process: a thumbnail by the quick DC road and by libjpeg's scaled
// decode, and the reduced copy. Run: build/bench/image_bench (bench/run.sh compares against
// other tools).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "client/library/jpeg_codec.h"
#include "client/library/resample.h"
#include "client/library/thumbnail.h"
#include "client/upload/image_prep.h"

namespace {

namespace fs = std::filesystem;
using brimvale::Image;

// A 4000 x 3000 camera-like JPEG (gradients, edges and noise, quality 92), made once per run
// in a scratch folder that is removed at the end.
struct Photo {
  fs::path dir;
  fs::path file;
  Photo() {
    dir = fs::temp_directory_path() /
          ("brimvale-image-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    file = dir / "IMG_0001.JPG";
    Image img;
    img.Reset(4000, 3000, brimvale::PixelFormat::kRgb24);
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 12.0f);
    for (int y = 0; y < img.height; ++y) {
      std::uint8_t* row = img.Row(y);
      for (int x = 0; x < img.width; ++x) {
        int edge = ((x / 250 + y / 250) & 1) ? 40 : 0;
        int v[3] = {x * 200 / 4000 + edge, y * 200 / 3000 + edge, 128 + ((x ^ y) & 31)};
        for (int c = 0; c < 3; ++c) {
          float f = static_cast<float>(v[c]) + noise(rng);
          row[3 * x + c] = static_cast<std::uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
        }
      }
    }
    brimvale::SaveJpegFile(file.string(), img, 92);
  }
  ~Photo() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const Photo& ThePhoto() {
  static Photo photo;
  return photo;
}

void BM_MakeThumbnailQuick(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  for (auto _ : state) {
    brimvale::PhotoItem r;
    if (!brimvale::MakeThumbnail(path, r, {})) state.SkipWithError("thumbnail failed");
    benchmark::DoNotOptimize(r.ThumbStream.data());
  }
}
BENCHMARK(BM_MakeThumbnailQuick)->Unit(benchmark::kMillisecond);

// The same reduction through libjpeg's 1/8 decode, for comparison with the quick road.
void BM_ThumbnailThroughLibjpeg(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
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
  const std::string path = ThePhoto().file.string();
  const int percent = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(brimvale::PrepareResizedCopy(path, percent));
}
BENCHMARK(BM_PrepareResizedCopy)->Arg(50)->Arg(67)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
