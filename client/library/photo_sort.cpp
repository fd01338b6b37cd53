/*
 * Orders photo records by one column. SortPhotoList stores the clicked column, sorts the pointers
 * through ComparePhotos and flips the direction for the next call, so the state afterwards
 * describes the next sort and not the one just done.
 */
#include "client/library/photo_sort.h"

#include <algorithm>
#include <string_view>

namespace brimvale {

namespace {

int CompareTextIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const int ca = lower(static_cast<unsigned char>(a[i]));
    const int cb = lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename T>
int CompareNumbers(T a, T b) {
  // Compared and not subtracted, since a difference could overflow or lose its sign.
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int ComparePhotos(const PhotoItem& a, const PhotoItem& b, const SortState& state) {
  int result = 0;
  switch (state.SortColumn) {
    case kSortByName:
      result = CompareTextIgnoringAsciiCase(a.FileName, b.FileName);
      break;
    case kSortBySize:
      result = CompareNumbers(a.FileSize, b.FileSize);
      break;
    case kSortByResolution:
      // Compared as text, character by character: "1024x768" comes before "640x480" because '1' is
      // less than '6'.
      result = CompareTextIgnoringAsciiCase(a.ResolutionText.get(), b.ResolutionText.get());
      break;
    // Unsigned, so that dates from 2044 on (the top bit of the year) still sort last.
    case kSortByTime:
      result = CompareNumbers(static_cast<std::uint32_t>(a.FileTime),
                              static_cast<std::uint32_t>(b.FileTime));
      break;
    default:
      return 0;
  }
  // Zero stays zero when negated, so with the stable sort equal photos keep their present order in
  // both directions.
  return state.SortAscending ? result : -result;
}

void SortPhotoList(PhotoList& list, SortState& state, int column) {
  state.SortColumn = column;
  const SortState snapshot = state;
  std::stable_sort(list.begin(), list.end(), [&](const PhotoItem* a, const PhotoItem* b) {
    return ComparePhotos(*a, *b, snapshot) < 0;
  });
  state.SortAscending = !state.SortAscending;
}

}  // namespace brimvale
