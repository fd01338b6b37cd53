#pragma once
// Sorting of the folder list and the selection box. Both share one sort state: a header click
// on either list sorts in the direction the previous click left and then reverses it.
#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"

namespace brimvale {

enum SortColumnIndex { kSortByName = 0, kSortBySize = 1, kSortByResolution = 2, kSortByTime = 3 };

struct SortState {
  int SortColumn = 0;
  bool SortAscending = false;  // starts cleared: the first click sorts descending
};

// Negative, zero or positive as a sorts before, with or after b under the state's column and
// direction. Texts compare without regard to ASCII letter case; unknown columns are equal.
int ComparePhotos(const PhotoItem& a, const PhotoItem& b, const SortState& state);

// A header click: remember the column, sort the list, then flip the direction.
void SortPhotoList(PhotoList& list, SortState& state, int column);

inline void SortFolderList(PhotoLists& lists, SortState& state, int column) {
  SortPhotoList(lists.FolderPhotos, state, column);
}
inline void SortSelectBox(PhotoLists& lists, SortState& state, int column) {
  SortPhotoList(lists.SelectBox, state, column);
}

}  // namespace brimvale
