#pragma once
// Memory that does not grow with the library: a record keeps its thumbnail picture while it is
// among the `keep` most recently shown, or pinned (in the selection box or the cart). Beyond
// that the least recently shown give their picture back; the measured fields stay, and the
// loader makes the picture again (from the desktop's cache, at once) when the record is shown.
// Window thread only.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

#include "client/order/photo_item.h"

namespace brimvale {

// Releases r's picture through the loader's claim (ready -> being made -> not ready), so that
// no thread is writing or reading it meanwhile. False when r is not ready (being made, or
// without a picture).
bool ReleaseThumbnailPicture(PhotoItem& r);

class PictureBudget {
 public:
  explicit PictureBudget(std::size_t keep) : keep_(keep) {}

  // r was shown now.
  void Shown(PhotoItem* r);
  // Releases the pictures of the least recently shown records beyond keep, passing over the
  // pinned ones. Returns how many were released.
  std::size_t Trim(const std::function<bool(const PhotoItem*)>& pinned);
  std::size_t Tracked() const { return order_.size(); }

 private:
  std::size_t keep_;
  std::list<PhotoItem*> order_;  // most recently shown first
  std::unordered_map<PhotoItem*, std::list<PhotoItem*>::iterator> where_;
};

}  // namespace brimvale
