/*
 * Keeps the shown records in a recency list, with a map from record to list node. Shown moves a
 * record to the front; Trim walks from there and releases pictures once keep_ unpinned records
 * have been passed.
 */
#include "client/library/picture_budget.h"

#include <vector>

#include "client/library/thumbnail_loader.h"

namespace brimvale {

bool ReleaseThumbnailPicture(PhotoItem& r) {
  std::uint8_t ready = 1;
  if (!r.ThumbReady.compare_exchange_strong(ready, TLocalFunc::kMaking, std::memory_order_acq_rel))
    return false;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<std::uint8_t>().swap(r.ThumbStream);
  r.ThumbReady.store(0, std::memory_order_release);
  return true;
}

void PictureBudget::Shown(PhotoItem* r) {
  if (!r) return;
  auto it = where_.find(r);
  if (it != where_.end()) {
    // splice relinks the node without invalidating its iterator, so the one stored in where_ stays
    // good.
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  order_.push_front(r);
  where_[r] = order_.begin();
}

std::size_t PictureBudget::Trim(const std::function<bool(const PhotoItem*)>& pinned) {
  std::size_t released = 0;
  std::size_t kept = 0;
  for (auto it = order_.begin(); it != order_.end();) {
    PhotoItem* r = *it;
    if (pinned && pinned(r)) {
      ++it;
      continue;
    }
    // Pinned records were passed over above, so they use up none of the keep_ places.
    if (kept < keep_) {
      ++kept;
      ++it;
      continue;
    }
    // Only a ready record holds a picture; one being made is tried again at the next trim.
    if (ReleaseThumbnailPicture(*r)) ++released;
    if (r->ThumbReady.load(std::memory_order_acquire) == TLocalFunc::kMaking) {
      ++it;
      continue;
    }
    where_.erase(r);
    it = order_.erase(it);
  }
  return released;
}

}  // namespace brimvale
