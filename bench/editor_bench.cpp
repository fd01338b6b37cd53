// The editor's steps on a 12-megapixel frame already in memory, and what the undo history
// holds after 20 steps on a 24-megapixel photo.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "client/editor/adjustments.h"
#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"

namespace {

using namespace brimvale;

Image Photo(int w, int h) {
  Image im;
  im.Reset(w, h, PixelFormat::kRgb24);
  std::mt19937 noise(7);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = im.Row(y);
    for (int x = 0; x < w; ++x) {
      const int n = static_cast<int>(noise() % 24);
      row[3 * x] = static_cast<std::uint8_t>((x * 255 / w + n) & 255);
      row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / h + n) & 255);
      row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) & 127) + n);
    }
  }
  return im;
}

const Image& Frame12() {
  static const Image frame = Photo(4000, 3000);
  return frame;
}

// Each step through a session, as one press of its button (history push included).
template <typename Step>
void RunStep(benchmark::State& state, Step step) {
  EditorSession s;
  s.OpenImage(Frame12());
  for (auto _ : state) {
    step(s);
    state.PauseTiming();
    s.UndoImage();  // keeps the counters and the picture from running away
    state.ResumeTiming();
  }
}

void BM_Rotate(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) { s.Rotate(-90); });
}
void BM_Flip(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) { s.FlipH(); });
}
void BM_Grey(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kGrey); });
}
void BM_Brighter(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) {
    s.BrightnessLevel = 0;
    s.Brighter();
  });
}
void BM_Softer(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) {
    s.SoftenLevel = 0;
    s.Softer();
  });
}
void BM_Sharper(benchmark::State& st) {
  RunStep(st, [](EditorSession& s) {
    s.SoftenLevel = 0;
    s.Sharper();
  });
}
void BM_SofterLevel4(benchmark::State& st) {  // radius 2.0: the fourth press
  RunStep(st, [](EditorSession& s) {
    s.SoftenLevel = 3;
    s.Softer();
  });
}

std::size_t HistoryBytes(const EditorSession& s) {
  std::size_t held = 0;
  for (int i = 0; i < s.History().Count(); ++i) held += s.History().At(i).HeldBytes();
  return held;
}

// BENCH_PHOTO names a camera photo to measure on instead of the synthetic 24 MP frame.
Image HistoryPhoto() {
  Image im;
  if (const char* path = std::getenv("BENCH_PHOTO"); path && LoadEditorImage(path, im)) {
    ConvertToRgb(im);
    return im;
  }
  return Photo(6000, 4000);
}

void BM_History24mp(benchmark::State& state) {
  const Image photo = HistoryPhoto();
  std::size_t held = 0;
  for (auto _ : state) {
    EditorSession s;
    s.OpenImage(photo);
    // 20 steps as a user mixes them: turns, mirrors and brightness steps.
    for (int i = 0; i < 5; ++i) {
      s.Rotate(90);
      s.FlipH();
      s.Brighter();
      s.Rotate(-90);
    }
    s.History().WaitForPacking();
    held = HistoryBytes(s);
  }
  state.counters["history_MB"] = static_cast<double>(held) / (1 << 20);
  {
    // Twenty steps that each keep a whole-frame entry: blurs, greys and red-eye.
    EditorSession s;
    s.OpenImage(photo);
    for (int i = 0; i < 5; ++i) {
      s.Softer();
      s.Softer();
      s.ApplyColourPreset(ColourPreset::kGrey);
      s.SetSelection(PixelRect{photo.width / 3, photo.height / 3, 400, 300});
      s.RedEye();
      s.ClearSelection();
    }
    s.History().WaitForPacking();
    state.counters["twenty_frame_steps_MB"] = static_cast<double>(HistoryBytes(s)) / (1 << 20);
    // A preset, then the colour reset back to the oldest state the history holds.
    s.ApplyColourPreset(ColourPreset::kSepia);
    s.ColourReset();
    s.History().WaitForPacking();
    state.counters["after_colour_reset_MB"] = static_cast<double>(HistoryBytes(s)) / (1 << 20);
  }
  state.counters["full_frames_MB"] = 20.0 * photo.pixels.size() / (1 << 20);
}

BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brighter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Softer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SofterLevel4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History24mp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
