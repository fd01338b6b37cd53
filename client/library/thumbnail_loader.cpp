#include "client/library/thumbnail_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "client/library/thumbnail.h"

namespace brimvale {

TLocalFunc::TLocalFunc(LoaderMode mode, SizeTable sizes, LoaderNotify notify,
                       OtherImageDecoder other)
    : mode_(mode), sizes_(std::move(sizes)), other_(std::move(other)), notify_(std::move(notify)) {}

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
  // time, so the newest request is always served next.
  while (!stop_.load()) {
    PhotoItem* record = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stop_.load() || !queue_.empty(); });
      if (stop_.load()) break;
      record = queue_.front();
    }
    Process(record);
  }
}

void TLocalFunc::Process(PhotoItem* r) {
  if (stop_.load()) return;
  bool skipped = false;
  if (r->ThumbReady.load(std::memory_order_acquire) == 0) {
    if (SkipKnownFailure(r)) {
      skipped = true;
    } else {
      bool made = false;
      try {
        made = MakeThumbnail(r->FullPath, *r, sizes_, other_);
      } catch (const std::exception&) {
        made = false;  // a read error or a bad size table: the record stays without thumbnail
      }
      if (made) {
        failed_.erase(r);
        r->ThumbReady.store(1, std::memory_order_release);  // after every other field
      } else {
        RememberFailure(r);
      }
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find(queue_.begin(), queue_.end(), r);
    if (it != queue_.end()) queue_.erase(it);
  }
  // A record that already failed with this very file is dropped quietly: notifying again would
  // make the window repaint, request it again, and spin on the broken file.
  if (skipped || !notify_) return;
  try {
    if (mode_ == OrderMode)
      notify_(MsgCardChanged, r->CardIndex, r);
    else
      notify_(MsgListsChanged, 0, r);
  } catch (...) {
    // The worker never reports anything itself; a failing notification only loses a repaint.
  }
}

namespace {

bool StampOf(const std::string& path, std::int64_t& size, std::int64_t& mtime) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    size = -1;
    mtime = 0;
    return false;
  }
  size = st.st_size;
  mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

bool TLocalFunc::SkipKnownFailure(PhotoItem* r) {
  auto it = failed_.find(r);
  if (it == failed_.end()) return false;
  FileStamp now;
  StampOf(r->FullPath, now.size, now.mtime);
  if (now.size == it->second.size && now.mtime == it->second.mtime) return true;
  failed_.erase(it);  // the file changed: worth another try
  return false;
}

void TLocalFunc::RememberFailure(PhotoItem* r) {
  FileStamp stamp;
  StampOf(r->FullPath, stamp.size, stamp.mtime);
  failed_[r] = stamp;
}

void ThumbnailLoaderSlot::StartThumbnailLoader(LoaderMode mode, const SizeTable& sizes,
                                               LoaderNotify notify) {
  if (loader_) return;
  loader_ = std::make_unique<TLocalFunc>(mode, sizes, std::move(notify), other_);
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
