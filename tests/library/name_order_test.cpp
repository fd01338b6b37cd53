#include "client/library/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/library/folder_scan.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

TEST(NameOrder, CaseIgnoredAndNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"copy_4.jpg", "copy_10.jpg", -1},  // 4 < 10, not "1" < "4"
      {"IMG_2.jpg", "img_10.jpg", -1},    // case ignored, then by number
      {"Canon.jpg", "copy_1.jpg", -1},    // "ca" < "co" whatever the case
      {"a.jpg", "B.jpg", -1},
      {"b.jpg", "A.jpg", 1},
      {"x9y.jpg", "x10y.jpg", -1},
      {"x10y.jpg", "x10z.jpg", -1},
      {"007.jpg", "7.jpg", -1},  // the same number: the bytes decide, the same way every time
      {"a.jpg", "A.jpg", 1},     // equal but for case: by bytes ("A" < "a")
      {"photo.jpg", "photo.jpg", 0},
      {"photo", "photo1", -1},                      // a prefix comes first
      {"12345678901234567890123.jpg", "9.jpg", 1},  // numbers too long for any integer
      {"사진2.jpg", "사진10.jpg", -1},              // after other bytes as well
  };
  for (const Case& c : cases) {
    const int got = CompareNames(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    const int back = CompareNames(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(NameOrder, FolderListsByName) {
  testing::TempDir dir;
  // Made in an order the directory is free to give back in any other.
  const std::vector<std::string> made{"copy_6.jpg", "copy_1.jpg",  "canon.jpg",
                                      "Copy_4.jpg", "copy_10.jpg", "IMG_2.JPG",
                                      "img_10.jpg", "B.jpg",       "a.jpg"};
  for (const std::string& n : made) std::ofstream(dir / n) << "x";
  PhotoLists lists;
  ASSERT_TRUE(ScanFolder(lists, dir.path().string(), {}));
  std::vector<std::string> listed;
  for (const PhotoItem* r : lists.FolderPhotos) listed.push_back(r->FileName);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"a.jpg", "B.jpg", "canon.jpg", "copy_1.jpg", "Copy_4.jpg",
                                      "copy_6.jpg", "copy_10.jpg", "IMG_2.JPG", "img_10.jpg"}));
}

}  // namespace
}  // namespace brimvale
