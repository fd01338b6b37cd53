/*
 * Add collects the cells of one batch, and Flush sorts them by position and drops repeats of a
 * record after its first cell.
 */
#include "client/library/thumbnail_requests.h"

#include <algorithm>
#include <unordered_set>

namespace brimvale {

bool ThumbnailRequests::Add(PhotoItem* record, int left, int top) {
  asked_.push_back({record, left, top});
  return asked_.size() == 1;
}

void ThumbnailRequests::Flush(const std::function<void(PhotoItem*)>& request) {
  std::vector<Asked> asked;
  // Taking the batch out first leaves asked_ empty, so an Add made from inside request starts a
  // new batch.
  asked.swap(asked_);
  std::stable_sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  std::unordered_set<PhotoItem*> seen;
  std::vector<PhotoItem*> once;
  for (const Asked& a : asked)
    if (seen.insert(a.record).second) once.push_back(a.record);
  for (auto it = once.rbegin(); it != once.rend(); ++it) request(*it);
}

}  // namespace brimvale
