// brimvale-tool cart write / cart dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using nlohmann::json;
using testing::RunTool;
using testing::TempDir;

json Record(const std::string& folder, const std::string& name, int n) {
  json r;
  r["CardIndex"] = n;
  r["FileName"] = name;
  r["FolderPath"] = folder;
  r["FullPath"] = folder + name;
  r["ResolutionText"] = "3008x2000";
  r["FileSize"] = 5000000000LL + n;
  r["FileTime"] = 0x5A3C6B21;
  r["Width"] = 3008;
  r["Height"] = 2000;
  r["ScalePercent"] = 3.3244680851063828;
  r["ThumbBytes"] = 22554;
  r["PaperType"] = n;
  r["Revise"] = n == 1;
  r["DateStamp"] = n == 2;
  r["HasCard"] = true;
  r["PreviewTop"] = -3;
  r["PreviewLeft"] = 12;
  int k = 0;
  for (const char* arr : {"CropLeft", "CropTop", "CropWidth", "CropHeight", "CropSet", "Quantity", "Quality"}) {
    std::vector<int> v(12);
    for (int i = 0; i < 12; ++i) v[i] = n * 1000 + k * 20 + i;
    r[arr] = v;
    ++k;
  }
  return r;
}

TEST(CartTool, ThreePhotosWrittenAre4578BytesAndDumpGivesEveryFieldBack) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  const std::string folder = dir.path().string() + "/사진/";
  std::filesystem::create_directories(folder);
  testing::WriteFileBytes(folder + "b.jpg", {'x'});
  json in = json::array({Record(folder, "a.jpg", 0), Record(folder, "b.jpg", 1), Record(folder, "c.jpg", 2)});
  const std::string cart = (dir / "order.bin").string();
  auto write = RunTool({"cart", "write", cart}, in.dump());
  ASSERT_EQ(write.status, 0);
  EXPECT_EQ(std::filesystem::file_size(cart), 4578u);

  auto dump = RunTool({"cart", "dump", cart});
  ASSERT_EQ(dump.status, 0);
  json out = json::parse(dump.out);
  ASSERT_EQ(out.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    json want = in[n];
    // Restored as LoadCart restores it: no card yet, thumbnail to be made again.
    want["CardIndex"] = -1;
    want["HasCard"] = false;
    want["exists"] = n == 1;
    for (auto& [key, value] : want.items()) EXPECT_EQ(out[n][key], value) << "record " << n << " " << key;
    for (const char* runtime : {"CardDeleteX", "Reserved1082", "Reserved1084"}) EXPECT_EQ(out[n][runtime], 0);
    EXPECT_EQ(out[n]["ThumbReady"], false);
    EXPECT_EQ(out[n]["DragX"], json(std::vector<int>(12, 0)));
  }
  // The dump feeds back into write unchanged.
  auto again = RunTool({"cart", "write", (dir / "again.bin").string()}, dump.out);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(RunTool({"cart", "dump", (dir / "again.bin").string()}).out, dump.out);
}

TEST(CartTool, DumpAppliesTheMendsAndWriteRejectsBadInput) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  json r = Record("/x/", "a.jpg", 0);
  r["PaperType"] = 9;
  std::vector<int> q(12, 1);
  q[3] = -4;
  r["Quantity"] = q;
  const std::string cart = (dir / "order.bin").string();
  ASSERT_EQ(RunTool({"cart", "write", cart}, json::array({r}).dump()).status, 0);
  // A partial record at the end is ignored.
  auto bytes = testing::ReadFileBytes(cart);
  bytes.resize(bytes.size() + 100, 0x41);
  testing::WriteFileBytes(cart, bytes);
  auto dump = RunTool({"cart", "dump", cart});
  ASSERT_EQ(dump.status, 0);
  json out = json::parse(dump.out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["PaperType"], 0);
  EXPECT_EQ(out[0]["Quantity"][3], 0);
  EXPECT_EQ(out[0]["exists"], false);

  const std::string target = (dir / "bad.bin").string();
  json noPath = r;
  noPath.erase("FullPath");
  json typo = r;
  typo["Quantitty"] = 1;
  json shortArray = r;
  shortArray["CropSet"] = {1, 2};
  json tooBig = r;
  tooBig["Width"] = 1LL << 40;
  for (const std::string& input : {std::string("not json"), std::string("{}"), json::array({noPath}).dump(),
                                   json::array({typo}).dump(), json::array({shortArray}).dump(),
                                   json::array({tooBig}).dump()}) {
    EXPECT_NE(RunTool({"cart", "write", target}, input).status, 0) << input;
    EXPECT_FALSE(std::filesystem::exists(target)) << input;
  }
  EXPECT_NE(RunTool({"cart", "dump", (dir / "missing.bin").string()}).status, 0);
  EXPECT_NE(RunTool({"cart", "frobnicate", cart}).status, 0);
}

}  // namespace
}  // namespace brimvale
