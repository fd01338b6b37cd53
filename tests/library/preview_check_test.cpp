// A thumbnail taken from a camera's embedded preview is checked against the photo's own pixels.
#include "client/library/preview_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "client/imaging/jpeg_codec.h"
#include "client/library/thumbnail_cache.h"
#include "client/library/thumbnail_loader.h"
#include "library/thumbnail_cache_fixture.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using namespace brimvale::testing;
using namespace std::chrono_literals;

// A scene with detail at every scale: blocks of changing colour over a gradient.
Image Scene(int w, int h) {
  Image img;
  img.Reset(w, h, PixelFormat::kRgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned block = static_cast<unsigned>((x / 6) * 7919 + (y / 6) * 104729);
      std::uint8_t* p = img.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>((block * 37) % 160 + x * 90 / w);
      p[1] = static_cast<std::uint8_t>((block * 53) % 160 + y * 90 / h);
      p[2] = static_cast<std::uint8_t>((block * 97) % 200);
    }
  return img;
}

Image Changed(const Image& in, int dx, int dy, int add, int greyFromRow) {
  Image out = in;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const int sx = std::clamp(x - dx, 0, in.width - 1),
                  sy = std::clamp(y - dy, 0, in.height - 1);
        int v = in.Row(sy)[3 * sx + c] + add;
        if (y >= greyFromRow) v = 128;
        out.Row(y)[3 * x + c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
  return out;
}

Image ThroughJpeg(const Image& in, int quality) {
  TempDir dir;
  std::string error;
  if (!SaveJpegFile((dir / "q.jpg").string(), in, quality, &error)) throw std::runtime_error(error);
  Image out;
  if (!DecodeJpegFile((dir / "q.jpg").string(), 0, 0, out))
    throw std::runtime_error("fixture: reload");
  return out;
}

TEST(PreviewCheck, APreviewMustShowThePhotoWhereItStands) {
  const Image photo = Scene(100, 75);
  struct Case {
    const char* what;
    Image preview;
    bool shows;
  } cases[] = {
      {"the same picture", photo, true},
      {"compressed harder", ThroughJpeg(photo, 40), true},
      {"rendered a little warmer", Changed(photo, 0, 0, 4, 75), true},
      {"brightened since", Changed(photo, 0, 0, 40, 75), false},
      {"framed two pixels off", Changed(photo, 2, 1, 0, 75), false},
      {"framed a pixel off", Changed(photo, -1, -1, 0, 75), false},
      {"lower part missing", Changed(photo, 0, 0, 0, 50), false},
      {"another picture", SolidImage(100, 75, 20, 40, 220), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PreviewShowsPhoto(SketchOf(c.preview), photo), c.shows);
  }
  EXPECT_EQ(SketchDifference(SketchOf(photo), SketchOf(photo)), 0.0);
  EXPECT_EQ(SketchDifference(SketchOf(photo), SketchOf(Scene(75, 100))), 255.0);
  EXPECT_EQ(SketchDifference(SketchOf(photo), ThumbnailSketch{}), 255.0);
  EXPECT_EQ(SketchOf(photo).width, kSketchSide);
}

// Every camera preview among the shared photos shows its photo, but the one framed wider and
// the whole one of a photo that decodes only in part.
TEST(PreviewCheck, TheSharedPhotosPreviewsAreJudgedRight) {
  REQUIRE_SHARED_PHOTOS();
  std::set<std::string> replaced, kept;
  for (const char* folder : {"real", "edge"})
    for (const auto& e : fs::directory_iterator(SharedPhotosDir() / folder)) {
      PhotoItem r;
      ThumbnailSource source{};
      bool stale = false;
      try {
        if (!MakeCheckedThumbnail(ThumbnailMaker(), e.path().string(), r, {}, &source, &stale))
          continue;
      } catch (const std::exception&) {
        continue;
      }
      if (stale) replaced.insert(e.path().filename().string());
      if (source == ThumbnailSource::kPreview) kept.insert(e.path().filename().string());
    }
  EXPECT_EQ(replaced, (std::set<std::string>{"35-empty.jpg", "corrupted.jpg"}));
  EXPECT_GE(kept.size(), 5u);
}

// Collects the worker's notices with how many checks had found a stale preview by then.
struct Notes {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<PhotoItem*, std::uint64_t>> seen;
  TLocalFunc* loader = nullptr;

  LoaderNotify Callback() {
    return [this](int, std::int32_t, PhotoItem* r) {
      std::lock_guard<std::mutex> hold(m);
      seen.emplace_back(r, loader->Checks().ReplacedCount());
      cv.notify_all();
    };
  }
  bool WaitFor(std::size_t n) {
    std::unique_lock<std::mutex> hold(m);
    return cv.wait_for(hold, 20s, [&] { return seen.size() >= n; });
  }
};

std::unique_ptr<PhotoItem> Record(const fs::path& file) {
  auto r = std::make_unique<PhotoItem>();
  r->FullPath = file.string();
  r->FileName = file.filename().string();
  return r;
}

// The preview is shown at once; the check finds it stale, the window thread takes the picture
// back, and the next request shows the photo. Only checked pictures reach the cache.
TEST_F(CacheOn, AStalePreviewIsShownThenReplacedAndNeverCached) {
  WritePhotoWithStalePreview(photos_ / "stale.jpg");
  WritePhotoWithOwnPreview(photos_ / "good.jpg");
  AgeFile(photos_ / "stale.jpg");
  AgeFile(photos_ / "good.jpg");
  auto stale = Record(photos_ / "stale.jpg");
  auto good = Record(photos_ / "good.jpg");
  Notes notes;
  TLocalFunc loader(ExplorerMode, {}, notes.Callback(),
                    std::make_shared<const ThumbnailMaker>(maker_.Cache()));
  notes.loader = &loader;
  loader.RequestThumbnail(stale.get());
  loader.RequestThumbnail(good.get());
  loader.Start();
  ASSERT_TRUE(notes.WaitFor(2));
  ASSERT_TRUE(stale->IsThumbReady());
  EXPECT_TRUE(CentreIs(ThumbOf(stale->ThumbStream), 20, 40, 220));  // the preview, at once

  loader.WaitIdle();
  EXPECT_EQ(loader.Checks().ReplacedCount(), 1u);
  const ThumbnailCache& cache = maker_.Cache();
  for (const PhotoItem* r : {stale.get(), good.get()}) {
    ThumbnailCache::Key key;
    ASSERT_TRUE(cache.KeyFor(r->FullPath, key));
    Image entry;
    ASSERT_TRUE(cache.Read(key, CacheSize::kNormal, entry)) << r->FileName;
    Image bgra;
    bgra.Reset(entry.width, entry.height, PixelFormat::kBgra32);
    for (std::size_t i = 0, j = 0; i < entry.pixels.size(); i += 3, j += 4) {
      bgra.pixels[j] = entry.pixels[i + 2];
      bgra.pixels[j + 1] = entry.pixels[i + 1];
      bgra.pixels[j + 2] = entry.pixels[i];
      bgra.pixels[j + 3] = 255;
    }
    EXPECT_FALSE(CentreIs(bgra, 20, 40, 220)) << r->FileName;
  }

  // What the window does on the notice: the stale picture is taken back and asked again.
  EXPECT_EQ(loader.Checks().ResetReplaced(), std::vector<PhotoItem*>{stale.get()});
  EXPECT_FALSE(stale->IsThumbReady());
  EXPECT_TRUE(good->IsThumbReady());
  EXPECT_TRUE(loader.Checks().ResetReplaced().empty());
  loader.RequestThumbnail(stale.get());
  loader.WaitIdle();
  ASSERT_TRUE(stale->IsThumbReady());
  EXPECT_FALSE(CentreIs(ThumbOf(stale->ThumbStream), 20, 40, 220));
  EXPECT_EQ(stale->ResolutionText, "640x480");
  EXPECT_EQ(loader.Checks().ReplacedCount(), 1u);  // the checked picture is not checked again
}

// Checks wait for every request, and the thumbnail shown last (a cell on screen) is checked
// first. With the cache off a stale preview is not shown again either.
TEST(PreviewCheckLoader, RequestsComeFirstAndTheLastShownIsCheckedFirst) {
  TempDir dir;
  std::vector<std::unique_ptr<PhotoItem>> records;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    WritePhotoWithStalePreview(dir / name, 320, 240);
    records.push_back(Record(dir / name));
  }
  Notes notes;
  TLocalFunc loader(ExplorerMode, {}, notes.Callback());
  notes.loader = &loader;
  for (auto& r : records) loader.RequestThumbnail(r.get());  // served c, b, a
  loader.Start();
  ASSERT_TRUE(notes.WaitFor(6));
  loader.WaitIdle();
  std::vector<std::pair<PhotoItem*, std::uint64_t>> seen;
  {
    std::lock_guard<std::mutex> hold(notes.m);
    seen = notes.seen;
  }
  ASSERT_EQ(seen.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[i].second, 0u) << i;  // no check before the last
  EXPECT_EQ(seen[3].first, records[0].get());                      // made last: checked first
  EXPECT_EQ(seen[5].first, records[2].get());

  for (PhotoItem* r : loader.Checks().ResetReplaced()) loader.RequestThumbnail(r);
  loader.WaitIdle();
  for (auto& r : records) {
    ASSERT_TRUE(r->IsThumbReady());
    EXPECT_FALSE(CentreIs(ThumbOf(r->ThumbStream), 20, 40, 220)) << r->FileName;
  }
  EXPECT_EQ(loader.SourceCounts()[static_cast<std::size_t>(ThumbnailSource::kDecode)], 3u);
}

// The window's hold on the loaders keeps the checks across a change of screen.
TEST(PreviewCheckLoader, ChecksLeftByOneLoaderAreDoneByTheNext) {
  TempDir dir;
  WritePhotoWithStalePreview(dir / "s.jpg");
  auto r = Record(dir / "s.jpg");
  ThumbnailLoaderSlot slot;
  std::atomic<TLocalFunc*> stopping{nullptr};
  std::atomic<int> seen{0};
  auto notify = [&](int, std::int32_t, PhotoItem*) {
    ++seen;
    // The screen changes right after the picture was shown, before the worker turns to checks.
    if (TLocalFunc* loader = stopping.exchange(nullptr)) loader->Terminate();
  };
  slot.StartThumbnailLoader(ExplorerMode, {}, notify);
  stopping = slot.Loader();
  slot.Loader()->RequestThumbnail(r.get());
  slot.Loader()->WaitIdle();  // returns once stopped
  slot.StopThumbnailLoader();
  ASSERT_EQ(seen, 1);
  ASSERT_TRUE(r->IsThumbReady());
  EXPECT_TRUE(slot.ResetReplacedThumbnails().empty());
  slot.StartThumbnailLoader(OrderMode, {}, notify);
  slot.Loader()->WaitIdle();
  EXPECT_EQ(seen, 2);  // the check's notice
  EXPECT_EQ(slot.ResetReplacedThumbnails(), std::vector<PhotoItem*>{r.get()});
  slot.ForgetRecords();
  EXPECT_EQ(slot.Loader()->Checks().Waiting(), 0u);
}

}  // namespace
}  // namespace brimvale
