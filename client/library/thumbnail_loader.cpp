#include "client/library/thumbnail_loader.h"

#include <algorithm>
#include <utility>

#include "client/library/thumbnail.h"

namespace brimvale {

TLocalFunc::TLocalFunc(LoaderMode mode, SizeTable sizes, LoaderNotify notify,
                       std::shared_ptr<const ThumbnailMaker> maker,
                       std::shared_ptr<PreviewCheckQueue> checks)
    : mode_(mode),
      sizes_(std::move(sizes)),
      maker_(maker ? std::move(maker) : std::make_shared<const ThumbnailMaker>()),
      notify_(std::move(notify)),
      checks_(checks ? std::move(checks) : std::make_shared<PreviewCheckQueue>()) {}

TLocalFunc::~TLocalFunc() {
  Terminate();
  WaitFor();
}

void TLocalFunc::Start() {
  if (worker_.joinable() || stop_.load()) return;
  worker_ = std::thread([this] { Execute(); });
}

void TLocalFunc::RequestThumbnail(PhotoItem* record) {
  if (!record) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find(queue_.begin(), queue_.end(), record);
    if (it != queue_.end()) queue_.erase(it);
    queue_.push_front(record);
  }
  wake_.notify_one();
}

void TLocalFunc::Terminate() {
  {
    // Under the lock, so the worker cannot miss the wake-up between its check and its wait.
    std::lock_guard<std::mutex> hold(lock_);
    stop_.store(true);
  }
  wake_.notify_all();
  idle_.notify_all();
}

void TLocalFunc::WaitIdle() {
  std::unique_lock<std::mutex> hold(lock_);
  if (!worker_.joinable()) return;
  idle_.wait(hold,
             [this] { return stop_.load() || (!busy_ && queue_.empty() && checks_->Empty()); });
}

void TLocalFunc::WaitFor() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

std::vector<PhotoItem*> TLocalFunc::QueueSnapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {queue_.begin(), queue_.end()};
}

void TLocalFunc::Execute() {
  // Idle, the worker sleeps on the queue instead of polling it; it takes records one at a
  // time, so the newest request is always served next. A record leaves the queue when its
  // making starts, so a request made meanwhile (after a save) queues it again.
  // Checks of previews come only when no request waits, newest first: the cells on screen
  // are checked first and a request waits for one check at most.
  while (!stop_.load()) {
    PhotoItem* record = nullptr;
    PreviewCheckQueue::Check check;
    {
      std::unique_lock<std::mutex> hold(lock_);
      busy_ = false;
      if (queue_.empty() && checks_->Empty()) idle_.notify_all();
      wake_.wait(hold, [this] { return stop_.load() || !queue_.empty() || !checks_->Empty(); });
      if (stop_.load()) break;
      busy_ = true;
      if (!queue_.empty()) {
        record = queue_.front();
        queue_.pop_front();
      } else if (!checks_->Take(check)) {
        continue;
      }
    }
    if (record)
      Process(record);
    else
      CheckPreview(check);
  }
  std::lock_guard<std::mutex> hold(lock_);
  busy_ = false;
  idle_.notify_all();
}

std::array<std::uint64_t, 4> TLocalFunc::SourceCounts() const {
  std::array<std::uint64_t, 4> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = sources_[i].load();
  return out;
}

void TLocalFunc::Process(PhotoItem* r) {
  if (stop_.load()) return;
  bool skipped = false;
  // 0 -> kMaking claims the record. The window's reset to 0 (after the photo was saved) in the
  // middle of the making takes the claim back, and the old picture is then not published.
  std::uint8_t idle = 0;
  if (r->ThumbReady.compare_exchange_strong(idle, kMaking, std::memory_order_acq_rel)) {
    if (SkipKnownFailure(r)) {
      skipped = true;
      std::uint8_t claim = kMaking;
      r->ThumbReady.compare_exchange_strong(claim, 0, std::memory_order_acq_rel);
    } else {
      bool made = false;
      MadeThumbnail thumbnail;
      ThumbnailSource source = ThumbnailSource::kNone;
      const PhotoFileStamp stamp = PhotoStampOf(r->FullPath);
      // A preview found stale is not shown again (the cache holds the checked picture).
      const ThumbnailRoad road =
          checks_->PreviewIsStale(r, stamp) ? ThumbnailRoad::kNoPreview : ThumbnailRoad::kAny;
      // Claimed: no other thread reads or writes the record's fields meanwhile. A read error
      // or a bad size table leaves the record without thumbnail, as a broken photo does.
      made = maker_->Make(r->FullPath, sizes_, thumbnail, &source, road);
      sources_[static_cast<std::size_t>(source)].fetch_add(1);
      std::uint8_t claim = kMaking;
      if (made) {
        const bool toCheck = thumbnail.PreviewToCheck;
        ApplyThumbnail(std::move(thumbnail), *r);
        failed_.erase(r);
        if (toCheck) checks_->Add(r, r->FullPath, stamp, SketchOfThumbnail(r->ThumbStream));
        // After every other field (release); lost when the window reset the record meanwhile.
        r->ThumbReady.compare_exchange_strong(claim, 1, std::memory_order_acq_rel);
      } else {
        r->ThumbReady.compare_exchange_strong(claim, 0, std::memory_order_acq_rel);
        RememberFailure(r);
      }
    }
  }
  // A record that already failed with this very file is dropped quietly: notifying again would
  // make the window repaint, request it again, and spin on the broken file.
  if (!skipped) Notify(r);
}

void TLocalFunc::CheckPreview(PreviewCheckQueue::Check& check) {
  // A picture taken back meanwhile (the photo was saved) is checked when it is made again.
  if (stop_.load() || !check.record->IsThumbReady()) return;
  MadeThumbnail pixels;
  std::string readError;
  // With the cache on, this writes the entries: a checked picture.
  const bool made =
      maker_->Make(check.path, sizes_, pixels, nullptr, ThumbnailRoad::kPixelsOnly, &readError);
  if (!readError.empty()) return;  // unreadable just now: the picture shown stays, unchecked
  // A preview of a photo that does not decode at all shows nothing that can be printed.
  const bool same =
      made && PreviewShowsPhoto(check.preview, PictureOfThumbnail(pixels.ThumbStream));
  check.stamp = PhotoStampOf(check.path);
  checks_->Checked(check, same);
  if (!same) Notify(check.record);
}

void TLocalFunc::Notify(PhotoItem* r) {
  if (!notify_) return;
  try {
    if (mode_ == OrderMode)
      notify_(MsgCardChanged, r->CardIndex, r);
    else
      notify_(MsgListsChanged, 0, r);
  } catch (...) {
    // The worker never reports anything itself; a failing notification only loses a repaint.
  }
}

bool TLocalFunc::SkipKnownFailure(PhotoItem* r) {
  auto it = failed_.find(r);
  if (it == failed_.end()) return false;
  if (PhotoStampOf(r->FullPath) == it->second) return true;
  failed_.erase(it);  // the file changed: worth another try
  return false;
}

void TLocalFunc::RememberFailure(PhotoItem* r) { failed_[r] = PhotoStampOf(r->FullPath); }

bool PublishThumbnail(PhotoItem& r, MadeThumbnail&& made) {
  std::uint8_t idle = 0;
  if (!r.ThumbReady.compare_exchange_strong(idle, TLocalFunc::kMaking, std::memory_order_acq_rel))
    return false;
  ApplyThumbnail(std::move(made), r);
  std::uint8_t claim = TLocalFunc::kMaking;
  r.ThumbReady.compare_exchange_strong(claim, 1, std::memory_order_acq_rel);
  return true;
}

void ThumbnailLoaderSlot::StartThumbnailLoader(LoaderMode mode, const SizeTable& sizes,
                                               LoaderNotify notify) {
  if (loader_) return;
  loader_ = std::make_unique<TLocalFunc>(mode, sizes, std::move(notify), maker_, checks_);
  loader_->Start();
}

void ThumbnailLoaderSlot::StopThumbnailLoader() {
  if (!loader_) return;
  std::unique_ptr<TLocalFunc> old = std::move(loader_);
  old->Terminate();
  old->WaitFor();
}

void ThumbnailLoaderSlot::RequestThumbnail(PhotoItem* record) {
  if (loader_) loader_->RequestThumbnail(record);
}

}  // namespace brimvale
