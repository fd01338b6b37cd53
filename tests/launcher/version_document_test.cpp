// Reading the version document, the path rules, the size header and the progress texts.
#include "launcher/version_document.h"

#include <gtest/gtest.h>

#include "common/cp949.h"
#include "launcher/download_progress.h"
#include "launcher/update_paths.h"

namespace brimvale {
namespace {

using Strings = std::vector<std::string>;

// The launcher's own name and the answer for the system code go in as the names to leave out; the
// default code 0 keeps gdiplus.dll.
UpdateLists Parse(const std::string& doc, int osCode = 0) {
  return ParseVersionDocument(doc, {"BrimvaleLauncher", NeedGdiplus(osCode)});
}

// Rows are split at "|" and fields at "\", and the first field of a row is its title. "*" in names
// and "^" in addresses stand for "/". The third and fourth names contain the launcher's name, so
// their slots are blanked in all three lists, versions 9 and 9 included, and "more.txt" still
// lines up with version 3. The fourth row is ignored.
TEST(VersionDocument, RowsMatchByPositionWithTheirEncodingsUndone) {
  const UpdateLists l = Parse(
      "files\\Brimvale\\images*logo.gif\\BrimvaleLauncher\\bin*BrimvaleLauncher.bak\\more.txt|"
      "vers\\1.2\\7\\9\\9\\3|"
      "urls\\http:^^h^a\\http:^^h^images^logo.gif\\http:^^h^l\\http:^^h^lb\\http://h/"
      "m|extra\\x\r\n");
  EXPECT_EQ(l.UpdateFiles, (Strings{"Brimvale", "images/logo.gif", "", "", "more.txt"}));
  EXPECT_EQ(l.UpdateVersions, (Strings{"1.2", "7", "", "", "3"}));
  EXPECT_EQ(l.UpdateUrls,
            (Strings{"http://h/a", "http://h/images/logo.gif", "", "", "http://h/m"}));
}

// The file row sets the length of all three lists: two names with one version give {"1", ""}, and
// without an address row there are two empty addresses.
TEST(VersionDocument, MissingRowsAndFieldsLeaveEmptyTexts) {
  UpdateLists l = Parse("files\\a\\b|vers\\1");
  EXPECT_EQ(l.UpdateVersions, (Strings{"1", ""}));
  EXPECT_EQ(l.UpdateUrls, (Strings{"", ""}));
  EXPECT_TRUE(Parse("").UpdateFiles.empty());
  // Fields beyond the files are ignored.
  l = Parse("f\\a|v\\1\\2\\3|u\\x\\y");
  EXPECT_EQ(l.UpdateVersions, Strings{"1"});
  EXPECT_EQ(l.UpdateUrls, Strings{"x"});
}

// A dropped name leaves an empty slot instead of closing the gap, so "after.dat" keeps version 3
// and does not slide to version 2.
TEST(VersionDocument, GdiplusIsDroppedOnlyWhereTheSystemHasItAndTheRowReadsOn) {
  const std::string doc = "f\\Brimvale\\gdiplus.dll\\after.dat|v\\1\\2\\3|u\\a\\b\\c";
  for (int code : {12, 13, 14}) {
    SCOPED_TRACE(code);
    const UpdateLists l = Parse(doc, code);
    EXPECT_EQ(l.UpdateFiles, (Strings{"Brimvale", "", "after.dat"}));
    EXPECT_EQ(l.UpdateVersions, (Strings{"1", "", "3"}));
  }
  for (int code : {0, 11}) EXPECT_EQ(Parse(doc, code).UpdateFiles[1], "gdiplus.dll");
  EXPECT_EQ(Parse("f\\GDIPLUS.DLL|v\\1", 12).UpdateFiles[0], "GDIPLUS.DLL");  // case counts
}

// Names become file names (UTF-8); version texts are only compared and recorded, so they
// stay the document's bytes, which need not be valid CP949.
TEST(VersionDocument, NamesComeBackAsUtf8AndVersionsAsTheDocumentsBytes) {
  const std::string name = Utf8ToCp949("사진*안내.txt").text;
  const UpdateLists l = Parse("f\\" + name + "|v\\" + Utf8ToCp949("판1").text + "|u\\x");
  EXPECT_EQ(l.UpdateFiles, Strings{"사진/안내.txt"});
  EXPECT_EQ(l.UpdateVersions, Strings{Utf8ToCp949("판1").text});
  EXPECT_EQ(Parse("f\\a|v\\1\xFF\x80|u\\x").UpdateVersions, Strings{"1\xFF\x80"});
}

TEST(UpdatePaths, EntriesThatLeaveTheFolderAreRefused) {
  // "a/.." is refused although it stays inside the folder, and "a/" and "a/." because they end
  // without a file name.
  for (const char* bad :
       {"/etc/passwd", "../x", "a/../../x", "a/..", "..", "C:/x", "c:x", "a/", ".", "a/.", ""}) {
    EXPECT_FALSE(SplitSafeEntry(bad)) << bad;
    if (*bad == '\0') continue;  // an empty field is dropped from the row
    // A refused name still holds its slot as an empty text, so the entries after it would keep
    // their versions and addresses.
    EXPECT_EQ(Parse(std::string("f\\") + bad + "|v\\1|u\\x").UpdateFiles, Strings{std::string()})
        << bad;
  }
  // Empty and "." parts in the middle are skipped. Dots matter when they are the whole part, which
  // is why "..hidden" and "x..y" pass below.
  auto p = SplitSafeEntry("a//./b/c.txt");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->folders, (Strings{"a", "b"}));
  EXPECT_EQ(p->name, "c.txt");
  EXPECT_TRUE(SplitSafeEntry("..hidden/x..y"));
}

TEST(ContentLengthHeader, FirstMatchingLineIsReadAsAWholeNumber) {
  // An absent header is not an error: ok stays true with size 0. A header that is present but not
  // a plain whole number gives ok false.
  struct Case {
    const char* headers;
    bool ok;
    // 64 bits are needed, as the last case, 5000000000, does not fit in 32.
    std::int64_t size;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n", true, 1234},
      {"HTTP/1.1 200 OK\r\nContent-Length:77\r\nContent-Length: 5\r\n", true, 77},
      {"HTTP/1.1 200 OK\r\nX-Old-Content-Length: 9\r\n", true, 9},  // "contains" the name
      {"HTTP/1.1 200 OK\r\ncontent-length: 9\r\n", true, 0},        // case-sensitive: absent
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", true, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 12x4\r\n", false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: \r\n", false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n", false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n", false, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n", true, 5000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    const ContentLength got = ReadContentLength(c.headers);
    EXPECT_EQ(got.ok, c.ok);
    EXPECT_EQ(got.size, c.size);
  }
}

TEST(DownloadProgress, TextsUseOneDecimal) {
  // A megabyte is 1048576 bytes here: 1258291 / 1048576 is just under 1.2, and 2684354560 gives
  // 2560.0, written with a thousands comma.
  EXPECT_EQ(ProgressText(1258291, 3565158), "%  1.2MB/3.4MB");
  EXPECT_EQ(ProgressText(0, 2684354560), "%  0.0MB/2,560.0MB");
}

}  // namespace
}  // namespace brimvale
