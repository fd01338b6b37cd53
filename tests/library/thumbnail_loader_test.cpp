#include "client/library/thumbnail_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "client/library/photo_status.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Collects what the worker reports, as the window's event queue would.
struct Inbox {
  struct Note {
    int message;
    std::int32_t param;
    PhotoItem* record;
  };
  std::mutex m;
  std::condition_variable cv;
  std::vector<Note> notes;

  LoaderNotify Callback() {
    return [this](int message, std::int32_t param, PhotoItem* record) {
      std::lock_guard<std::mutex> hold(m);
      notes.push_back({message, param, record});
      cv.notify_all();
    };
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> hold(m);
    return cv.wait_for(hold, 20s, [&] { return notes.size() >= count; });
  }
  std::vector<Note> Snapshot() {
    std::lock_guard<std::mutex> hold(m);
    return notes;
  }
};

struct Photos {
  TempDir dir;
  std::vector<std::unique_ptr<PhotoItem>> items;

  PhotoItem* Add(const std::string& name, int w = 160, int h = 120) {
    auto path = dir / name;
    if (w > 0) testing::WriteTestJpeg(path, w, h);
    auto r = std::make_unique<PhotoItem>();
    r->FileName = name;
    r->FolderPath = dir.path().string() + "/";
    r->FullPath = path.string();
    items.push_back(std::move(r));
    return items.back().get();
  }
};

TEST(ThumbnailLoader, ServesTheNewestRequestFirstAndQueuesEachRecordOnce) {
  Photos p;
  PhotoItem* a = p.Add("a.jpg");
  PhotoItem* b = p.Add("b.jpg");
  PhotoItem* c = p.Add("c.jpg");
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, {}, inbox.Callback());
  loader.RequestThumbnail(a);
  loader.RequestThumbnail(b);
  loader.RequestThumbnail(c);
  EXPECT_EQ(loader.QueueSnapshot(), (std::vector<PhotoItem*>{c, b, a}));
  loader.RequestThumbnail(a);  // painted again: jumps to the front, not queued twice
  EXPECT_EQ(loader.QueueSnapshot(), (std::vector<PhotoItem*>{a, c, b}));
  loader.Start();
  ASSERT_TRUE(inbox.WaitFor(3));
  auto notes = inbox.Snapshot();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].record, a);
  EXPECT_EQ(notes[1].record, c);
  EXPECT_EQ(notes[2].record, b);
  for (const auto& n : notes) {
    EXPECT_EQ(n.message, MsgListsChanged);
    EXPECT_EQ(n.param, 0);
    EXPECT_TRUE(n.record->IsThumbReady());
    EXPECT_EQ(n.record->ResolutionText, "160x120");
  }
  loader.Terminate();
  loader.WaitFor();
  EXPECT_TRUE(loader.QueueSnapshot().empty());
}

TEST(ThumbnailLoader, OrderModeSendsTheCardIndex) {
  Photos p;
  PhotoItem* r = p.Add("card.jpg");
  r->CardIndex = 7;
  Inbox inbox;
  TLocalFunc loader(OrderMode, {}, inbox.Callback());
  loader.Start();
  loader.RequestThumbnail(r);
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.Snapshot()[0].message, MsgCardChanged);
  EXPECT_EQ(inbox.Snapshot()[0].param, 7);
}

TEST(ThumbnailLoader, FailuresAreReportedOnceUntilTheFileChanges) {
  Photos p;
  PhotoItem* broken = p.Add("broken.jpg", 0);
  testing::WriteFileBytes(broken->FullPath,
                          {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
  PhotoItem* good = p.Add("good.jpg");
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, {}, inbox.Callback());
  loader.Start();
  loader.RequestThumbnail(broken);
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_FALSE(broken->IsThumbReady());

  // Painting asks again; the worker drops it quietly instead of decoding it over and over.
  loader.RequestThumbnail(broken);
  loader.RequestThumbnail(good);  // served first, newest
  loader.RequestThumbnail(broken);
  ASSERT_TRUE(inbox.WaitFor(2));
  std::this_thread::sleep_for(50ms);
  auto notes = inbox.Snapshot();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].record, good);

  // The file was replaced by a real photo: it is tried again and made.
  testing::WriteTestJpeg(broken->FullPath, 90, 60);
  loader.RequestThumbnail(broken);
  ASSERT_TRUE(inbox.WaitFor(3));
  EXPECT_EQ(inbox.Snapshot()[2].record, broken);
  EXPECT_TRUE(broken->IsThumbReady());
  EXPECT_EQ(broken->ResolutionText, "90x60");
}

TEST(ThumbnailLoader, ErrorsWhileMakingAreSwallowedAndStillNotified) {
  Photos p;
  PhotoItem* r = p.Add("x.jpg");
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, SizeTable(13), inbox.Callback());  // too many rows: throws
  loader.Start();
  loader.RequestThumbnail(r);
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_FALSE(r->IsThumbReady());
}

TEST(ThumbnailLoader, ReadyRecordsAreNotMadeAgain) {
  Photos p;
  PhotoItem* r = p.Add("done.jpg");
  r->ThumbReady.store(1);
  r->ResolutionText = "kept";
  std::filesystem::remove(r->FullPath);
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, {}, inbox.Callback());
  loader.Start();
  loader.RequestThumbnail(r);
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_TRUE(r->IsThumbReady());
  EXPECT_EQ(r->ResolutionText, "kept");
}

TEST(ThumbnailLoader, StopWaitsForTheWorkerAndNothingArrivesAfterwards) {
  Photos p;
  std::vector<PhotoItem*> records;
  for (int i = 0; i < 40; ++i)
    records.push_back(p.Add(std::string("p") + std::to_string(i) + ".jpg", 800, 600));
  Inbox inbox;
  ThumbnailLoaderSlot slot;
  EXPECT_FALSE(slot.IsRunning());
  slot.RequestThumbnail(records[0]);  // no worker: nothing happens
  slot.StartThumbnailLoader(ExplorerMode, {}, inbox.Callback());
  TLocalFunc* first = slot.Loader();
  slot.StartThumbnailLoader(OrderMode, {}, inbox.Callback());  // one is running: kept
  EXPECT_EQ(slot.Loader(), first);
  EXPECT_EQ(slot.Loader()->Mode(), ExplorerMode);
  for (PhotoItem* r : records) slot.RequestThumbnail(r);
  ASSERT_TRUE(inbox.WaitFor(1));
  slot.StopThumbnailLoader();
  EXPECT_FALSE(slot.IsRunning());
  std::size_t atStop = inbox.Snapshot().size();
  EXPECT_LT(atStop, records.size());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(inbox.Snapshot().size(), atStop);
  // Everything reported was made completely.
  for (const auto& n : inbox.Snapshot()) EXPECT_EQ(n.record->ResolutionText, "800x600");

  // A new worker starts with an empty queue and serves new requests.
  slot.StartThumbnailLoader(OrderMode, {}, inbox.Callback());
  EXPECT_TRUE(slot.Loader()->QueueSnapshot().empty());
  PhotoItem* last = records.back();
  last->ThumbReady.store(0);
  slot.RequestThumbnail(last);
  ASSERT_TRUE(inbox.WaitFor(atStop + 1));
  EXPECT_EQ(inbox.Snapshot().back().message, MsgCardChanged);
  slot.StopThumbnailLoader();
  slot.StopThumbnailLoader();  // stopping twice is harmless
}

// The window thread keeps requesting and reads a record's thumbnail only once it is ready,
// while the worker writes it: the ready flag's release/acquire pair orders the two.
TEST(ThumbnailLoader, WindowReadsOnlyReadyRecordsWhileTheWorkerWrites) {
  Photos p;
  std::vector<PhotoItem*> records;
  for (int i = 0; i < 12; ++i)
    records.push_back(p.Add(std::string("w") + std::to_string(i) + ".jpg", 320, 200 + i));
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, {}, inbox.Callback());
  loader.Start();
  std::size_t ready = 0;
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (ready < records.size() && std::chrono::steady_clock::now() < deadline) {
    ready = 0;
    for (PhotoItem* r : records) {
      if (r->IsThumbReady()) {
        ++ready;
        EXPECT_EQ(r->ThumbBytes, static_cast<std::int64_t>(r->ThumbStream.size()));
        EXPECT_EQ(r->Width, 320);
      } else {
        loader.RequestThumbnail(r);
      }
    }
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(ready, records.size());
}

// The report view shows (and first fills) the resolution text of records whose thumbnails are
// still being made: the text is read and written from both threads at once.
TEST(ThumbnailLoader, ReportRowsReadTheResolutionWhileTheWorkerMeasures) {
  Photos p;
  std::vector<PhotoItem*> records;
  for (int i = 0; i < 12; ++i)
    records.push_back(p.Add(std::string("r") + std::to_string(i) + ".jpg", 320, 240));
  Inbox inbox;
  TLocalFunc loader(ExplorerMode, {}, inbox.Callback());
  for (PhotoItem* r : records) loader.RequestThumbnail(r);
  loader.Start();
  const PhotoSizeProbe probe = DefaultPhotoSizeProbe();
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (inbox.Snapshot().size() < records.size() && std::chrono::steady_clock::now() < deadline) {
    for (PhotoItem* r : records) {
      const std::string shown = FillReportRow(*r, probe).ResolutionText;
      EXPECT_TRUE(shown.empty() || shown == "320x240") << shown;
      (void)PhotoStatusText(*r);
    }
  }
  loader.Terminate();
  loader.WaitFor();
  for (PhotoItem* r : records) EXPECT_EQ(r->ResolutionText, "320x240");
}

// A photo saved while the worker makes its thumbnail: the window resets ThumbReady and asks
// again, either before the worker is done with the old picture or after. Either way the new
// picture ends up in the record, never the old one marked ready.
TEST(ThumbnailLoader, ARemakeAskedWhileMakingIsNotLost) {
  for (const bool askWhileMaking : {true, false}) {
    SCOPED_TRACE(askWhileMaking ? "asked while making" : "asked after the old one was done");
    Photos p;
    PhotoItem* r = p.Add("saved.jpg", 0);
    testing::WriteFileBytes(r->FullPath, {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    // The decoder of the first making waits at a gate, so the save lands in the middle of it.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, open = false;
    std::atomic<int> calls{0}, pictureWidth{40};
    OtherImageDecoder decoder = [&](const std::string&, Image& rgb) {
      if (calls.fetch_add(1) == 0) {
        std::unique_lock<std::mutex> hold(m);
        entered = true;
        cv.notify_all();
        cv.wait(hold, [&] { return open; });
      }
      rgb.Reset(pictureWidth.load(), 30, PixelFormat::kRgb24);
      std::fill(rgb.pixels.begin(), rgb.pixels.end(), std::uint8_t{90});
      return true;
    };
    Inbox inbox;
    TLocalFunc loader(ExplorerMode, {}, inbox.Callback(),
                      std::make_shared<const ThumbnailMaker>(ThumbnailCache(""), decoder));
    loader.Start();
    loader.RequestThumbnail(r);
    {
      std::unique_lock<std::mutex> hold(m);
      ASSERT_TRUE(cv.wait_for(hold, 20s, [&] { return entered; }));
    }
    pictureWidth = 80;  // the saved photo
    r->ThumbReady.store(0, std::memory_order_release);
    if (askWhileMaking) loader.RequestThumbnail(r);
    {
      std::lock_guard<std::mutex> hold(m);
      open = true;
    }
    cv.notify_all();
    ASSERT_TRUE(inbox.WaitFor(1));
    if (!askWhileMaking) loader.RequestThumbnail(r);
    ASSERT_TRUE(inbox.WaitFor(2));
    ASSERT_TRUE(r->IsThumbReady());
    EXPECT_EQ(r->ResolutionText, "80x30");
    EXPECT_EQ(calls.load(), 2);
  }
}

}  // namespace
}  // namespace brimvale
