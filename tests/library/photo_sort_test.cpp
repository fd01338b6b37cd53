/*
 * Tests sorting of the photo lists and the comparison behind it. One SortState, holding column and
 * direction, serves both the folder list and the select box, and each sort reverses the direction
 * for the next, whichever list or column that is. Fixture owns the records while the lists hold
 * plain pointers, so it must outlive them.
 */
#include "client/library/photo_sort.h"

#include <gtest/gtest.h>

#include <memory>

namespace brimvale {
namespace {

struct Fixture {
  std::vector<std::unique_ptr<PhotoItem>> owned;
  PhotoItem* Add(const std::string& name, std::int64_t size, const std::string& res,
                 std::int32_t time) {
    // Each record has its own allocation, so pointers returned earlier stay valid when the vector
    // grows.
    owned.push_back(std::make_unique<PhotoItem>());
    PhotoItem* r = owned.back().get();
    r->FileName = name;
    r->FileSize = size;
    r->ResolutionText = res;
    r->FileTime = time;
    return r;
  }
};

std::vector<std::string> Names(const PhotoList& list) {
  std::vector<std::string> out;
  for (const PhotoItem* r : list) out.push_back(r->FileName);
  return out;
}

TEST(PhotoSort, DirectionAlternatesAcrossBothLists) {
  Fixture f;
  PhotoLists lists;
  PhotoItem* small = f.Add("b.jpg", 100, "640x480", 3);
  PhotoItem* large = f.Add("A.jpg", 900, "3008x2000", 1);
  PhotoItem* mid = f.Add("c.jpg", 500, "1024x768", 2);
  lists.FolderPhotos = {small, large, mid};
  lists.SelectBox = {small, large, mid};

  SortState state;  // fresh start: the first click sorts descending
  SortFolderList(lists, state, kSortBySize);
  EXPECT_EQ(Names(lists.FolderPhotos), (std::vector<std::string>{"A.jpg", "c.jpg", "b.jpg"}));
  EXPECT_TRUE(state.SortAscending);

  // The next click, on the other list and another column, sorts ascending.
  SortSelectBox(lists, state, kSortByName);
  EXPECT_EQ(Names(lists.SelectBox), (std::vector<std::string>{"A.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(state.SortColumn, kSortByName);
  EXPECT_FALSE(state.SortAscending);

  // The second sort left the direction descending, so this one runs from c to A.
  SortFolderList(lists, state, kSortByName);
  EXPECT_EQ(Names(lists.FolderPhotos), (std::vector<std::string>{"c.jpg", "b.jpg", "A.jpg"}));
}

TEST(PhotoSort, KeysPerColumn) {
  Fixture f;
  PhotoItem* a = f.Add("a.jpg", 10, "640x480", 0x38A16000);
  // The value is above 0x7FFFFFFF and turns negative in the signed field, so times must be
  // compared as unsigned. The year is 1980 + (0x9021 >> 9) = 1980 + 72.
  PhotoItem* b =
      f.Add("B.JPG", 20, "3008x2000", static_cast<std::int32_t>(0x90210000u));  // year 2052
  SortState up{0, true};
  struct Case {
    int column;
    int sign;  // a against b, ascending
  } cases[] = {
      {kSortByName, -1},
      {kSortBySize, -1},
      {kSortByResolution, 1},  // texts, not numbers: "640x480" after "3008x2000"
      {kSortByTime, -1},       // a date past 2043 still sorts later
      {7, 0},
  };
  // Just the sign of the result counts. Column 7 is no known key and must compare equal in both
  // directions.
  for (const Case& c : cases) {
    up.SortColumn = c.column;
    const int got = ComparePhotos(*a, *b, up);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << "column " << c.column;
    SortState down{c.column, false};
    const int reversed = ComparePhotos(*a, *b, down);
    EXPECT_EQ((reversed > 0) - (reversed < 0), -c.sign) << "column " << c.column;
  }
  SortState byName{kSortByName, true};
  EXPECT_EQ(ComparePhotos(*f.Add("Same.jpg", 0, "", 0), *f.Add("sAME.JPG", 0, "", 0), byName), 0);
}

}  // namespace
}  // namespace brimvale
