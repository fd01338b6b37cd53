/*
 * Keeps the preview checks still to be done and the verdicts of those finished, shared by the
 * workers and the window thread under one mutex. A check goes in through Add, out through Take,
 * and its result comes back through Checked; stale records then gather until ResetReplaced hands
 * them over. Records are held as raw pointers, so Forget has to run before they are released.
 */
#include "client/library/preview_check_queue.h"

#include <sys/stat.h>

#include <algorithm>

namespace brimvale {

PhotoFileStamp PhotoStampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // Seconds are widened to 64 bits before the multiplication, which would overflow a 32-bit type.
  return {st.st_size,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void PreviewCheckQueue::Add(PhotoItem* record, std::string path, PhotoFileStamp stamp,
                            ThumbnailSketch preview) {
  std::lock_guard<std::mutex> hold(lock_);
  auto known = verdicts_.find(record);
  // Only a good verdict on the same stamp ends it here; a stale verdict or a changed file is
  // queued again.
  if (known != verdicts_.end() && known->second.stamp == stamp && !known->second.stale) return;
  auto queued = std::find_if(waiting_.begin(), waiting_.end(),
                             [&](const Check& c) { return c.record == record; });
  // A record has at most one check waiting, so the older stamp and sketch give way to the new.
  if (queued != waiting_.end()) waiting_.erase(queued);
  waiting_.push_front({record, std::move(path), stamp, std::move(preview)});
}

bool PreviewCheckQueue::Take(Check& check) {
  std::lock_guard<std::mutex> hold(lock_);
  if (waiting_.empty()) return false;
  check = std::move(waiting_.front());
  waiting_.pop_front();
  return true;
}

bool PreviewCheckQueue::Empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_.empty();
}

std::size_t PreviewCheckQueue::Waiting() const {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_.size();
}

void PreviewCheckQueue::Checked(const Check& check, bool previewShowsPhoto) {
  std::lock_guard<std::mutex> hold(lock_);
  verdicts_[check.record] = {check.stamp, !previewShowsPhoto};
  if (previewShowsPhoto) return;
  // Counts stale verdicts, not records: a record found stale twice adds two here but is listed
  // once below.
  ++replacedCount_;
  if (std::find(replaced_.begin(), replaced_.end(), check.record) == replaced_.end())
    replaced_.push_back(check.record);
}

bool PreviewCheckQueue::PreviewIsStale(const PhotoItem* record, const PhotoFileStamp& stamp) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = verdicts_.find(record);
  return it != verdicts_.end() && it->second.stale && it->second.stamp == stamp;
}

std::vector<PhotoItem*> PreviewCheckQueue::ResetReplaced() {
  std::vector<PhotoItem*> taken;
  {
    // Swapping the list out keeps the lock short; the records' own flags are atomic and are
    // changed without it.
    std::lock_guard<std::mutex> hold(lock_);
    taken.swap(replaced_);
  }
  std::vector<PhotoItem*> reset;
  for (PhotoItem* r : taken) {
    // Only a picture still shown is taken back: one the window reset meanwhile (a save) is
    // being made again anyway, and the loader avoids the stale preview then.
    std::uint8_t ready = 1;
    // A failed exchange overwrites ready with the value found, so it is set to 1 afresh for each
    // record.
    if (r->ThumbReady.compare_exchange_strong(ready, 0, std::memory_order_acq_rel))
      reset.push_back(r);
  }
  return reset;
}

std::uint64_t PreviewCheckQueue::ReplacedCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return replacedCount_;
}

void PreviewCheckQueue::Forget() {
  std::lock_guard<std::mutex> hold(lock_);
  // replacedCount_ is left alone, so the count runs on across calls.
  waiting_.clear();
  verdicts_.clear();
  replaced_.clear();
}

}  // namespace brimvale
