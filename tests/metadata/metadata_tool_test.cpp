// brimvale-tool jpeg-size / exif-date / split.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "metadata/jpeg_fixture.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

// A zero status with an empty answer differs from a failure here: both commands accept a file that
// is no JPEG, while cut or missing files make them fail.
TEST(MetadataTool, SizeDateAndExitStatus) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  auto write = [&](const std::string& name, const Bytes& b) {
    WriteFileBytes(dir / name, std::vector<unsigned char>(b.begin(), b.end()));
    return (dir / name).string();
  };
  std::string progressive =
      write("p.jpg", Jpeg({Jfif(), ExifApp1(Tiff({.bigEndian = true}))}, 0xC2, 200, 133));
  // Eight PNG signature bytes under a .jpg name, so the content decides the answer, not the
  // extension.
  std::string png = write("x.jpg", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
  Bytes full = Jpeg({ExifApp1(Tiff({}))});
  // Thirty bytes end inside the TIFF data: 2 for the start marker, 4 for APP1's marker and length,
  // 6 for the Exif identifier, leaving 18.
  std::string cut = write("cut.jpg", Bytes(full.begin(), full.begin() + 30));
  std::string cutInApp1 = write("cut-app1.jpg", Bytes(full.begin(), full.begin() + 8));

  EXPECT_EQ(RunTool({"jpeg-size", progressive}).out, "200x133\n");
  EXPECT_EQ(RunTool({"exif-date", progressive}).out, "2008:07:15 14:03:22\n");
  auto noSize = RunTool({"jpeg-size", png});
  EXPECT_EQ(noSize.status, 0);
  EXPECT_EQ(noSize.out, "0x0\n");
  auto noDate = RunTool({"exif-date", png});
  EXPECT_EQ(noDate.status, 0);
  EXPECT_EQ(noDate.out, "\n");
  EXPECT_EQ(RunTool({"exif-date", cut}).status, 1);
  auto cutDate = RunTool({"exif-date", cutInApp1});
  EXPECT_EQ(cutDate.status, 1);
  EXPECT_EQ(cutDate.out, "");
  // The two commands report a missing file differently, 2 here and 1 for exif-date.
  EXPECT_EQ(RunTool({"jpeg-size", (dir / "missing.jpg").string()}).status, 2);
  EXPECT_EQ(RunTool({"exif-date", (dir / "missing.jpg").string()}).status, 1);
}

TEST(MetadataTool, SplitGivesUtf8Items) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  // "가" is B0 A1 in CP949; the quoted run keeps its separator.
  auto run = RunTool({"split", "|"}, "a|\xB0\xA1\r\n\"c|d\"||");
  // CRLF separates items as the bar does, and the empty items at the end yield nothing, which
  // leaves three.
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json({"a", "가", "\"c|d\""}));
  EXPECT_NE(RunTool({"split", "ab"}).status, 0);
}

}  // namespace
}  // namespace brimvale
