/*
 * Keeps a copy of the cart on disk while a session runs, and prefers that copy when the next
 * session loads. On each tick CartRecovery encodes the cart through CartSnapshot, compares the
 * bytes with the last ones and posts them to CartRecoveryWriter if they differ. The writer's
 * thread then replaces the file, so the window thread does not wait for the disk. One mutex guards
 * the pending bytes, the flags and the results shared by the two threads. Start must come before
 * Check has any effect, and Finish ends the session.
 */
#include "client/order/cart_recovery.h"

#include <unistd.h>

#include <utility>

#include "client/order/cart_file.h"
#include "client/order/photo_item_codec.h"
#include "common/atomic_file.h"

namespace brimvale {

std::string CartRecoveryPath(const std::string& workFolder) {
  std::string path = workFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kCartRecoveryFileName;
}

bool LoadCartOrRecovered(PhotoLists& lists, const std::string& workFolder) {
  const std::string recovery = CartRecoveryPath(workFolder);
  std::string bytes;
  // Less than one complete record counts as no recovered cart, so an empty recovery file leads to
  // the ordinary cart file.
  if (ReadWholeFile(recovery, bytes) && bytes.size() >= kPhotoItemBytes) {
    LoadCartFile(lists, recovery);
    return true;
  }
  LoadCart(lists, workFolder);
  return false;
}

CartSnapshot::Measured CartSnapshot::Take(const PhotoItem& r) {
  return {r.Width, r.Height, r.ScalePercent, r.ThumbBytes, r.Quality};
}

// Reads the measurements whether or not a thumbnail is ready, which is why no worker may be
// writing records at this time.
void CartSnapshot::Remember(const PhotoList& cart) {
  for (const PhotoItem* r : cart) measured_[r] = Take(*r);
}

std::string CartSnapshot::Encode(const PhotoList& cart) {
  std::string bytes(cart.size() * kPhotoItemBytes, '\0');
  for (std::size_t i = 0; i < cart.size(); ++i) {
    const PhotoItem& r = *cart[i];
    // A copy of what the window thread owns, with the measurements it may read.
    PhotoItem copy;
    copy.CardIndex = r.CardIndex;
    copy.FileName = r.FileName;
    copy.FolderPath = r.FolderPath;
    copy.FullPath = r.FullPath;
    copy.ResolutionText = r.ResolutionText.get();
    copy.CardDeleteX = r.CardDeleteX;
    copy.FileSize = r.FileSize;
    copy.FileTime = r.FileTime;
    copy.PaperType = r.PaperType;
    copy.Revise = r.Revise;
    copy.DateStamp = r.DateStamp;
    copy.HasCard = r.HasCard;
    copy.PreviewTop = r.PreviewTop;
    copy.PreviewLeft = r.PreviewLeft;
    copy.CropLeft = r.CropLeft;
    copy.CropTop = r.CropTop;
    copy.CropWidth = r.CropWidth;
    copy.CropHeight = r.CropHeight;
    copy.DragX = r.DragX;
    copy.DragY = r.DragY;
    copy.CropSet = r.CropSet;
    copy.Quantity = r.Quantity;
    // The flag is tested before the measurements are touched. A ready record refreshes its
    // remembered values; one being measured again falls through to the older ones, so the encoded
    // cart doesn't change merely because a thumbnail is being remade.
    if (r.IsThumbReady()) measured_[&r] = Take(r);
    if (auto it = measured_.find(&r); it != measured_.end()) {
      copy.Width = it->second.Width;
      copy.Height = it->second.Height;
      copy.ScalePercent = it->second.ScalePercent;
      copy.ThumbBytes = it->second.ThumbBytes;
      copy.Quality = it->second.Quality;
    }
    EncodePhotoItem(copy, reinterpret_cast<std::uint8_t*>(bytes.data()) + i * kPhotoItemBytes);
  }
  return bytes;
}

CartRecoveryWriter::CartRecoveryWriter(std::string path)
    : path_(std::move(path)), worker_([this] { Work(); }) {}

CartRecoveryWriter::~CartRecoveryWriter() {
  {
    // Setting the flag under the lock keeps the worker from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void CartRecoveryWriter::Post(std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    // There is one slot, not a queue: three posts during a slow write lead to one further write,
    // holding the third.
    pending_ = std::move(bytes);
  }
  wake_.notify_all();
}

void CartRecoveryWriter::Flush() {
  std::unique_lock lock(mutex_);
  // Both tests are needed, since Work empties pending_ before the write begins.
  idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

std::string CartRecoveryWriter::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::uint64_t CartRecoveryWriter::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void CartRecoveryWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    // Tests pending_ and not stop_, so bytes posted before the destructor ran are still written.
    if (!pending_) break;  // stopping with nothing left to write
    std::string bytes = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    // The lock is released during the write so that Post can return without waiting for the disk.
    lock.unlock();
    std::string error;
    const bool ok = ReplaceFileAtomically(path_, bytes, &error);
    lock.lock();
    writing_ = false;
    lastError_ = ok ? std::string() : error;
    // Counts attempts, failed ones included.
    ++writes_;
    // Bytes posted during the write keep Flush waiting for another round.
    if (!pending_) idle_.notify_all();
  }
  idle_.notify_all();
}

CartRecovery::CartRecovery(const std::string& workFolder)
    : path_(CartRecoveryPath(workFolder)), writer_(path_) {}

void CartRecovery::Start(const PhotoList& cart) {
  // Remember comes first so that Encode has measurements for photos whose thumbnails are not
  // ready. With last_ set to the result, an unchanged cart posts nothing.
  snapshot_.Remember(cart);
  last_ = snapshot_.Encode(cart);
  started_ = true;
}

bool CartRecovery::Check(const PhotoList& cart) {
  if (!started_) return false;
  std::string now = snapshot_.Encode(cart);
  if (now == last_) return false;
  last_ = now;
  writer_.Post(std::move(now));
  return true;
}

void CartRecovery::Discard() {
  // A write still under way would put the file back after the unlink, so it must end first.
  writer_.Flush();
  ::unlink(path_.c_str());
  last_.clear();  // what an empty cart encodes to
}

void CartRecovery::Finish(const PhotoList& cart, bool saved) {
  if (!started_) return;  // never read at start: whatever is there stays for the next one
  if (!saved) Check(cart);
  writer_.Flush();
  // Later ticks now return early from Check and can't recreate the file.
  started_ = false;
  if (saved) ::unlink(path_.c_str());
}

}  // namespace brimvale
