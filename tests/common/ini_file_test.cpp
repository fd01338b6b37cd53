/*
 * Checks the ini code at two levels: the content functions, which turn one text into another
 * without touching a disk, and IniFile, which applies them to a file with UTF-8 text outside and
 * CP949 bytes inside. The file tests compare whole contents byte by byte, so a change outside the
 * addressed key shows up as well as a wrong value.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

std::string ReadText(const std::filesystem::path& p) {
  auto b = ReadFileBytes(p);
  return std::string(b.begin(), b.end());
}

void WriteText(const std::filesystem::path& p, const std::string& s) {
  testing::WriteFileBytes(p, std::vector<unsigned char>(s.begin(), s.end()));
}

// "ver0" stands in two sections, so a lookup that ignored the section would give the wrong one of
// "1.2" and "9". The blanks around "1.2" and the quotes around the other value are not part of
// what is read.
TEST(IniContent, ReadsSectionsAndKeysCaseInsensitively) {
  std::string ini =
      "; comment\r\n[Install]\r\nver0 = 1.2 \r\nVer1=\"quoted value\"\r\n[other]\r\nver0=9\r\n";
  EXPECT_EQ(IniReadValue(ini, "install", "VER0"), "1.2");
  EXPECT_EQ(IniReadValue(ini, "install", "ver1"), "quoted value");
  EXPECT_EQ(IniReadValue(ini, "other", "ver0"), "9");
  // A missing key or section gives no value at all, which callers can tell from a key with an
  // empty value.
  EXPECT_EQ(IniReadValue(ini, "install", "ver2"), std::nullopt);
  EXPECT_EQ(IniReadValue(ini, "missing", "ver0"), std::nullopt);
  EXPECT_EQ(IniReadValue("", "a", "b"), std::nullopt);
}

TEST(IniContent, WriteChangesOnlyTheKeyLine) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // Each row gives the text before, the section, key and value to write, and the exact text
  // expected after. Line endings are part of the expectation: added lines use "\n" where the text
  // has it and "\r\n" where there is none to follow.
  const Case cases[] = {
      // replace in place, everything else byte for byte
      {"[a]\r\nx = 1\r\n;keep me\r\n[b]\r\nx=2\r\n", "b", "X", "new",
       "[a]\r\nx = 1\r\n;keep me\r\n[b]\r\nx=new\r\n"},
      {"[a]\r\nk=old\r\nz=3\r\n", "A", "k", "", "[a]\r\nk=\r\nz=3\r\n"},
      // new key at the end of its section, before the blank line and the next section
      {"[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
       "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
      // last line without a line ending
      {"[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
      // new section at the end, in the file's own line ending
      {"[a]\nx=1\n", "s", "s", "v", "[a]\nx=1\n[s]\ns=v\n"},
      {"", "sRecirectUrl", "sRecirectUrl", "", "[sRecirectUrl]\r\nsRecirectUrl=\r\n"},
      {"junk without newline", "s", "k", "v", "junk without newline\r\n[s]\r\nk=v\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IniWriteValue(c.before, c.section, c.key, c.value), c.after) << c.before;
}

TEST(IniFile, WritesCp949BytesAndCreatesOnlyWhenAsked) {
  TempDir dir;
  auto path = dir / "conf.ini";
  IniFile ini(path.string());
  std::string error;
  // OnlyExisting on a missing file must fail without leaving an empty file behind.
  EXPECT_FALSE(ini.WriteString("s", "k", "v", IniCreate::OnlyExisting, &error));
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_TRUE(ini.WriteString("sOrderNo", "sOrderNo", "주문123", IniCreate::IfMissing, &error))
      << error;
  // The two Korean characters take two bytes each in CP949. The literal is split before "123"
  // because a hex escape would otherwise swallow the digits.
  EXPECT_EQ(ReadText(path),
            "[sOrderNo]\r\nsOrderNo=\xC1\xD6\xB9\xAE"
            "123\r\n");
  EXPECT_EQ(ini.ReadString("sorderno", "SORDERNO"), "주문123");
  EXPECT_EQ(ini.ReadString("sOrderNo", "missing", "dflt"), "dflt");
}

TEST(IniFile, RefusesValuesThatCannotBeStoredSafely) {
  TempDir dir;
  auto path = dir / "conf.ini";
  WriteText(path, "[a]\r\nk=1\r\n");
  IniFile ini(path.string());
  std::string error;
  // A line break would plant a key of its own in the file.
  EXPECT_FALSE(ini.WriteString("a", "k", "x\r\n[evil]\r\nk=1", IniCreate::OnlyExisting, &error));
  EXPECT_NE(error.find("line break"), std::string::npos);
  // A character CP949 has no code for.
  EXPECT_FALSE(ini.WriteString("a", "k", "\xF0\x9F\x98\x80", IniCreate::OnlyExisting, &error));
  EXPECT_FALSE(error.empty());
  // Both refused writes must leave the file exactly as it was, not partly written.
  EXPECT_EQ(ReadText(path), "[a]\r\nk=1\r\n");
}

TEST(IniFile, KeepsOtherBytesAndPermissions) {
  TempDir dir;
  auto path = dir / "conf.ini";
  // A byte order mark, bare "\n" endings, blanks around "=" and a quoted value are all things a
  // rewrite of the file could normalize by mistake; only the last line may change.
  std::string before =
      "\xEF\xBB\xBF;odd start\n[x]\nk = "
      "\"q\"\n[sRecirectUrl]\nsRecirectUrl=http://a/b?c=\xB0\xA1\n";
  WriteText(path, before);
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(IniFile(path.string())
                  .WriteString("sRecirectUrl", "sRecirectUrl", "", IniCreate::OnlyExisting));
  EXPECT_EQ(ReadText(path),
            "\xEF\xBB\xBF;odd start\n[x]\nk = \"q\"\n[sRecirectUrl]\nsRecirectUrl=\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mode set before the write must survive it, though 0600 is narrower than what new files
  // commonly get.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The folder holds conf.ini alone, so one entry means nothing else was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file left";
}

}  // namespace
}  // namespace brimvale
