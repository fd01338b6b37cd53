#pragma once
// The background thumbnail worker (TLocalFunc): a newest-first queue of records, served by one
// thread that makes each record's thumbnail and measured fields and then tells the window.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "client/library/preview_check_queue.h"
#include "client/library/thumbnail.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

enum LoaderMode : int {
  ExplorerMode = 0,  // notifies MsgListsChanged after each record
  OrderMode = 1,     // notifies MsgCardChanged with the record's CardIndex
};

// Event numbers the window posts to itself when the worker notifies it.
constexpr int MsgListsChanged = 0x0E35;
constexpr int MsgCardChanged = 0x0E36;

// Called on the worker thread once per served record, whether or not its thumbnail was made:
// message is MsgListsChanged (param 0) or MsgCardChanged (param = record's CardIndex).
// The window posts an event from here (QCoreApplication::postEvent is thread-safe). It must
// never wait for the window thread: StopThumbnailLoader waits for the worker from there.
using LoaderNotify = std::function<void(int message, std::int32_t param, PhotoItem* record)>;

class TLocalFunc {
 public:
  // Created suspended: requests made before Start are queued and served once it runs.
  // The size table is copied; it grades every record the worker measures. The thumbnails
  // come from maker (none: a maker without cache or other decoder).
  // A thumbnail made from an embedded preview is shown at once and queued in `checks` (none: a
  // queue of its own); when no request waits, the worker checks it against the photo's own
  // pixels, and where they differ it notifies again after checks->Checked: the window thread
  // then takes the stale pictures back (ResetReplaced) and their next painting asks again.
  TLocalFunc(LoaderMode mode, SizeTable sizes, LoaderNotify notify,
             std::shared_ptr<const ThumbnailMaker> maker = nullptr,
             std::shared_ptr<PreviewCheckQueue> checks = nullptr);
  ~TLocalFunc();  // sets the stop flag and waits for the worker
  TLocalFunc(const TLocalFunc&) = delete;
  TLocalFunc& operator=(const TLocalFunc&) = delete;

  void Start();
  // Window thread: moves the record to the front of the queue (queued at most once).
  void RequestThumbnail(PhotoItem* record);
  // Sets the stop flag; the worker finishes the record it is making (and notifies) and ends.
  void Terminate();
  // Waits until the worker has ended (returns at once when it never started).
  void WaitFor();
  // Waits until the worker has nothing to do: no request and no check waiting or running
  // (returns at once when it never started or was stopped).
  void WaitIdle();
  PreviewCheckQueue& Checks() const { return *checks_; }

  LoaderMode Mode() const { return mode_; }
  // Records made so far by where their picture came from, indexed by ThumbnailSource
  // (kNone counts the ones that could not be made).
  std::array<std::uint64_t, 4> SourceCounts() const;
  // ThumbReady while the worker makes the record: not ready, and claimed by the worker.
  static constexpr std::uint8_t kMaking = 2;
  std::vector<PhotoItem*> QueueSnapshot() const;  // front first

 private:
  void Execute();
  void Process(PhotoItem* record);
  void CheckPreview(PreviewCheckQueue::Check& check);
  void Notify(PhotoItem* record);
  bool SkipKnownFailure(PhotoItem* record);
  void RememberFailure(PhotoItem* record);

  const LoaderMode mode_;
  const SizeTable sizes_;
  const std::shared_ptr<const ThumbnailMaker> maker_;
  const LoaderNotify notify_;

  mutable std::mutex lock_;  // guards queue_
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;  // guarded by lock_: a record or a check in hand
  std::deque<PhotoItem*> queue_;
  const std::shared_ptr<PreviewCheckQueue> checks_;
  std::atomic<bool> stop_{false};
  std::array<std::atomic<std::uint64_t>, 4> sources_{};
  std::thread worker_;

  // Worker thread only: records whose file could not be made into a thumbnail, with the file's
  // size and time then, so a repeated paint request does not decode a broken file over and over.
  std::unordered_map<PhotoItem*, PhotoFileStamp> failed_;
};

// Publishes a thumbnail made elsewhere (the upload's) into r through the loader's claim: not
// ready -> being made -> ready. False, r untouched, when r is ready already or another thread
// is making it.
bool PublishThumbnail(PhotoItem& r, MadeThumbnail&& made);

// The main window's hold on the one running worker.
class ThumbnailLoaderSlot {
 public:
  // Every worker it starts makes its thumbnails with maker.
  explicit ThumbnailLoaderSlot(std::shared_ptr<const ThumbnailMaker> maker = nullptr)
      : maker_(std::move(maker)) {}
  ~ThumbnailLoaderSlot() { StopThumbnailLoader(); }

  // Starts a worker in the given mode unless one is running.
  void StartThumbnailLoader(LoaderMode mode, const SizeTable& sizes, LoaderNotify notify);
  // Stops the running worker, if any, and waits until it has ended.
  void StopThumbnailLoader();
  bool IsRunning() const { return loader_ != nullptr; }
  // Forwards to the running worker; does nothing when none runs.
  void RequestThumbnail(PhotoItem* record);
  TLocalFunc* Loader() const { return loader_.get(); }
  // Window thread, on the worker's notices: takes back the pictures whose check found the
  // preview stale (see TLocalFunc), so that painting asks for them again.
  std::vector<PhotoItem*> ResetReplacedThumbnails() { return checks_->ResetReplaced(); }
  // Before the records are released: the checks still waiting are dropped.
  void ForgetRecords() { checks_->Forget(); }

 private:
  std::shared_ptr<const ThumbnailMaker> maker_;
  // Outlives each worker: checks left when the screen changes are done by the next one.
  std::shared_ptr<PreviewCheckQueue> checks_ = std::make_shared<PreviewCheckQueue>();
  std::unique_ptr<TLocalFunc> loader_;
};

}  // namespace brimvale
