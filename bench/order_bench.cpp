// The order screen's two costs, side by side in one run: the crop preview's picture of a
// 24-megapixel photo (decoded at the smallest DCT scale covering 400 x 300, then scaled)
// against decoding the same file at full size, in process and by djpeg; and building the
// cards of a 1,000-photo cart with the first paint of what shows (thumbnails excluded).
// Run: build/bench/order_bench  (offscreen; no display needed)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/camera_like_photo.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/jpeg_dc_decoder.h"
#include "client/order/ui/crop_preview_picture.h"
#include "client/order/ui/order_card_area.h"
#include "client/service/size_info.h"
#include "common/atomic_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using brimvale::Image;

// A 6000 x 4000 camera-like JPEG, made once per run; or the photo BENCH_PHOTO names
// (bench/make_photos.sh makes 24-megapixel ones).
struct Photo {
  std::unique_ptr<brimvale::bench::CameraLikePhoto> made;
  fs::path file;
  Photo() {
    if (const char* given = std::getenv("BENCH_PHOTO")) {
      file = given;
      return;
    }
    made =
        std::make_unique<brimvale::bench::CameraLikePhoto>("brimvale-order-bench", 6000, 4000, 300);
    file = made->file();
  }
};

const Photo& ThePhoto() {
  static Photo photo;
  return photo;
}

void BM_CropPreviewPicture(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  for (auto _ : state) {
    brimvale::PreviewPicture p = brimvale::DecodePreviewPicture(path);
    if (p.picture.isNull()) state.SkipWithError("preview failed");
    benchmark::DoNotOptimize(p.picture.constBits());
  }
}
BENCHMARK(BM_CropPreviewPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the preview that reads the photo: its DC coefficients at one eighth.
void BM_EighthFromDc(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  for (auto _ : state) {
    std::string bytes;
    brimvale::ReadWholeFile(path, bytes);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    brimvale::JpegDcDecoder dc;
    Image out;
    if (!dc.ParseHeader(data, bytes.size()) || !dc.DecodeEighth(data, bytes.size(), out))
      state.SkipWithError("the quick decoder declined");
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_EighthFromDc)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same eighth through libjpeg's scaled decode.
void BM_EighthThroughLibjpeg(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  Image out;
  for (auto _ : state) {
    if (!brimvale::DecodeJpegFile(path, 400, 300, out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_EighthThroughLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullSizeDecodeInProcess(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  Image out;
  for (auto _ : state) {
    if (!brimvale::DecodeJpegFile(path, 0, 0, out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_FullSizeDecodeInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of the children (djpeg) since the last call, in milliseconds.
double ChildCpuMs() {
  static double last = 0;
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  const double now = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                     (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  const double delta = now - last;
  last = now;
  return delta;
}

void BM_DjpegFullSize(benchmark::State& state) {
  const std::string path = ThePhoto().file.string();
  ChildCpuMs();
  for (auto _ : state) {
    const char* argv[] = {"djpeg", "-outfile", "/dev/null", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("djpeg is not installed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  state.counters["djpeg_cpu_ms"] = ChildCpuMs() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DjpegFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cart of 1,000 records without thumbnails (their cards paint as grey boxes).
struct Cart {
  std::vector<std::unique_ptr<brimvale::PhotoItem>> owned;
  brimvale::PhotoList list;
  Cart() {
    for (int k = 0; k < 1000; ++k) {
      owned.push_back(std::make_unique<brimvale::PhotoItem>());
      owned.back()->FileName = "IMG_" + std::to_string(k) + ".JPG";
      list.push_back(owned.back().get());
    }
  }
};

void BM_BuildCards1000(benchmark::State& state) {
  Cart cart;
  const brimvale::SizeTable sizes = brimvale::BuildSizeTable(brimvale::kBuiltInSizeTableText);
  brimvale::OrderCardArea area;
  area.resize(1000, 560);
  area.Attach(&cart.list, &sizes, {});
  for (auto _ : state) {
    state.PauseTiming();
    area.DestroyAllCards();
    for (auto* p : cart.list) p->HasCard = false;
    state.ResumeTiming();
    benchmark::DoNotOptimize(area.BuildCards());
    // The first paint of the rows in sight.
    QImage shot(area.size(), QImage::Format_RGB32);
    area.render(&shot);
  }
}
BENCHMARK(BM_BuildCards1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
