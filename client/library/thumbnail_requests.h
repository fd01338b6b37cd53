#pragma once
// The thumbnails one painting of a list asked for, handed to the loader together so that the
// cells in sight are made in reading order (top row first, each row left to right), whatever
// order the view painted them in. The loader serves its newest request first, so the last
// cell in reading order is asked for first and the top-left cell last.
#include <functional>
#include <vector>

#include "client/order/photo_item.h"

namespace brimvale {

class ThumbnailRequests {
 public:
  // A cell at (left, top) wants the record's thumbnail. True for the first since the last
  // Flush: the caller then arranges the Flush once the painting is over.
  bool Add(PhotoItem* record, int left, int top);
  bool Empty() const { return asked_.empty(); }
  // Asks `request` for every record added since the last Flush (each once), top-left last.
  void Flush(const std::function<void(PhotoItem*)>& request);

 private:
  struct Asked {
    PhotoItem* record;
    int left, top;
  };
  std::vector<Asked> asked_;
};

}  // namespace brimvale
