/*
 * Checks how folder names kept as raw bytes turn into readable UTF-8 for display. The first two
 * tests convert strings alone and touch no disk. The last one makes real folders, with JoinFolder
 * building their paths, and reads them back through ListSubFolders, where the raw name and its
 * decoded form travel side by side.
 */
#include "client/library/folder_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "client/library/folder_scan.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

TEST(FolderNames, DisplayNames) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"Photos 2008", "Photos 2008"},
      {"\xEC\x82\xAC\xEC\xA7\x84", "사진"},  // UTF-8 stays as it is
      {"\xBB\xE7\xC1\xF8", "사진"},          // CP949
      {"\xBF\xA9\xC7\xE0 2004", "여행 2004"},
      {"a\xFF", "a\xEF\xBF\xBD"},  // neither: a replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(FolderDisplayName(c.bytes), c.shown) << c.shown;
}

TEST(FolderNames, StatusLineShowsTheDecodedPath) {
  EXPECT_EQ(FolderDisplayPath("/home/a/\xBB\xE7\xC1\xF8/2004"), "/home/a/사진/2004");
  EXPECT_EQ(FolderDisplayPath("/"), "/");
  EXPECT_EQ(FolderStatusText("/x/\xBF\xA9\xC7\xE0", 3), "/x/여행, 사진수는3장");
}

TEST(FolderNames, ListsFoldersByTheirBytes) {
  testing::TempDir dir;
  const std::string root = dir.path().string();
  // Made out of order on purpose, so that the list shows sorting by byte value: 0x41, 0x61, 0x62,
  // 0xBB. The dot folder and the plain file added below must be left out, which leaves four.
  for (const char* name : {"\xBB\xE7\xC1\xF8", "b", "a", "A", ".hidden"})
    ASSERT_EQ(::mkdir(JoinFolder(root, name).c_str(), 0755), 0) << name;
  testing::WriteFileBytes(dir / "file.jpg", std::vector<unsigned char>{1, 2});
  const std::vector<SubFolder> folders = ListSubFolders(root);
  ASSERT_EQ(folders.size(), 4u);
  EXPECT_EQ(folders[0].name, "A");  // names equal but for case keep one order
  EXPECT_EQ(folders[1].name, "a");
  EXPECT_EQ(folders[2].name, "b");
  EXPECT_EQ(folders[3].name, "\xBB\xE7\xC1\xF8");
  EXPECT_EQ(folders[3].display, "사진");
  EXPECT_TRUE(ListSubFolders(root + "/none").empty());
  EXPECT_EQ(JoinFolder("/", "a"), "/a");
  EXPECT_EQ(JoinFolder("/x", "a"), "/x/a");
}

}  // namespace
}  // namespace brimvale
