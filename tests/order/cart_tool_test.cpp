// brimvale-tool cart write / cart dump.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "client/order/cart_file.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using nlohmann::json;
using testing::RunTool;
using testing::TempDir;

// Builds one photo as the tool's JSON input, with values that differ by record so that a mixed-up
// record or field shows in a comparison.
json Record(const std::string& folder, const std::string& name, int n) {
  json r;
  r["CardIndex"] = n;
  r["FileName"] = name;
  r["FolderPath"] = folder;
  r["FullPath"] = folder + name;
  r["ResolutionText"] = "3008x2000";
  // Above the 32-bit range, so a size cut to 32 bits would not come back equal.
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
  for (const char* arr :
       {"CropLeft", "CropTop", "CropWidth", "CropHeight", "CropSet", "Quantity", "Quality"}) {
    std::vector<int> v(12);
    // Each slot gets its own number: record 2, Quantity (k = 5), slot 3 holds 2000 + 100 + 3 =
    // 2103. The step of 20 exceeds the 12 slots, so arrays never share a value.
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
  // Only the second photo is really on disk, which is why "exists" is expected for record 1 alone.
  testing::WriteFileBytes(folder + "b.jpg", {'x'});
  json in = json::array(
      {Record(folder, "a.jpg", 0), Record(folder, "b.jpg", 1), Record(folder, "c.jpg", 2)});
  const std::string cart = (dir / "order.bin").string();
  auto write = RunTool({"cart", "write", cart}, in.dump());
  ASSERT_EQ(write.status, 0);
  // 3 x 1526: a record takes the same room whatever the length of its strings.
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
    // Walks the keys of the input only; what the dump adds beyond them is checked separately
    // below.
    for (auto& [key, value] : want.items())
      EXPECT_EQ(out[n][key], value) << "record " << n << " " << key;
    for (const char* runtime : {"CardDeleteX", "Reserved1082", "Reserved1084"})
      EXPECT_EQ(out[n][runtime], 0);
    EXPECT_EQ(out[n]["ThumbReady"], false);
    EXPECT_EQ(out[n]["DragX"], json(std::vector<int>(12, 0)));
  }
  // The dump feeds back into write unchanged.
  auto again = RunTool({"cart", "write", (dir / "again.bin").string()}, dump.out);
  // The dump carries keys the first input lacked, such as "exists" and "ThumbReady"; write has to
  // accept them, and a second dump must match the first as text.
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(RunTool({"cart", "dump", (dir / "again.bin").string()}).out, dump.out);
}

TEST(CartTool, DumpAppliesTheMendsAndWriteRejectsBadInput) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  json r = Record("/x/", "a.jpg", 0);
  // Out-of-range values are accepted by write and only come out as 0 in the dump, both this one
  // and the -4 in slot 3.
  r["PaperType"] = 9;
  std::vector<int> q(12, 1);
  q[3] = -4;
  r["Quantity"] = q;
  const std::string cart = (dir / "order.bin").string();
  ASSERT_EQ(RunTool({"cart", "write", cart}, json::array({r}).dump()).status, 0);
  // A partial record at the end is ignored.
  auto bytes = testing::ReadFileBytes(cart);
  // 100 bytes are less than one 1526-byte record, so the count must stay at one.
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
  // Each variant adds a single defect to r, which write accepted above, so a refusal can only come
  // from that defect: a missing key, an unknown key, an array of 2 instead of 12, a number too
  // large for 32 bits.
  json noPath = r;
  noPath.erase("FullPath");
  json typo = r;
  typo["Quantitty"] = 1;
  json shortArray = r;
  shortArray["CropSet"] = {1, 2};
  json tooBig = r;
  tooBig["Width"] = 1LL << 40;
  for (const std::string& input :
       {std::string("not json"), std::string("{}"), json::array({noPath}).dump(),
        json::array({typo}).dump(), json::array({shortArray}).dump(),
        json::array({tooBig}).dump()}) {
    EXPECT_NE(RunTool({"cart", "write", target}, input).status, 0) << input;
    // A refused input must not leave even an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(target)) << input;
  }
  EXPECT_NE(RunTool({"cart", "dump", (dir / "missing.bin").string()}).status, 0);
  EXPECT_NE(RunTool({"cart", "frobnicate", cart}).status, 0);
}

TEST(CartTool, WriteTakesBackEverythingDumpPrints) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  testing::WriteFileBytes(folder + "b.jpg", {'x'});
  // Records no JSON number or UTF-8 text can carry as such: a NaN with a payload, the two
  // infinities, names in CP949 bytes; and a second record of a photo already in the cart.
  std::vector<std::unique_ptr<PhotoItem>> owned;
  // The cart holds plain pointers, so owned has to keep the records alive until the test ends; its
  // order matches the cart's, and the comparisons below rely on that.
  PhotoList cart;
  auto add = [&](const std::string& name, std::uint64_t scaleBits) {
    auto p = std::make_unique<PhotoItem>();
    p->FileName = name;
    p->FolderPath = folder;
    p->FullPath = folder + name;
    p->ResolutionText = "3008x2000";
    // Set from raw bits because the payload of a NaN cannot be written as an ordinary number.
    p->ScalePercent = std::bit_cast<double>(scaleBits);
    p->Quantity[0] = 1;
    cart.push_back(p.get());
    owned.push_back(std::move(p));
  };
  add("\xB0\xA1\xC1\xB7.jpg", 0x7FF8DEADBEEF0001ull);  // "가족" in CP949
  add("b.jpg", 0x7FF0000000000000ull);
  add("c.jpg", 0xFFF0000000000000ull);
  add("b.jpg", 0x4059000000000000ull);  // 100.0
  // The byte FF occurs in no valid UTF-8 text, so this field needs its exact bytes in the dump as
  // well.
  owned[2]->ResolutionText = "\xFF";
  const std::string cartFile = (dir / "order.bin").string();
  const std::string bytes = EncodeCartRecords(cart);
  testing::WriteFileBytes(cartFile, std::vector<unsigned char>(bytes.begin(), bytes.end()));

  auto dump = RunTool({"cart", "dump", cartFile});
  ASSERT_EQ(dump.status, 0);
  json out = json::parse(dump.out);
  ASSERT_EQ(out.size(), 4u);
  // Each of the four bytes that are not UTF-8 becomes one replacement character.
  EXPECT_EQ(out[0]["FileName"], "\uFFFD\uFFFD\uFFFD\uFFFD.jpg");  // readable, lossy
  EXPECT_EQ(out[0]["FileNameBytes"], "b0a1c1b72e6a7067");         // exact
  EXPECT_TRUE(out[0].contains("FullPathBytes"));
  EXPECT_FALSE(out[0].contains("FolderPathBytes"));  // only where the text is not UTF-8
  EXPECT_FALSE(out[1].contains("FullPathBytes"));
  EXPECT_EQ(out[2]["ResolutionTextBytes"], "ff");
  // JSON has no NaN, so the number is null and the bits carry the value.
  EXPECT_TRUE(out[0]["ScalePercent"].is_null());
  EXPECT_EQ(out[0]["ScalePercentBits"], "7ff8deadbeef0001");
  EXPECT_EQ(out[1]["ScalePercentBits"], "7ff0000000000000");
  EXPECT_EQ(out[2]["ScalePercentBits"], "fff0000000000000");
  EXPECT_EQ(out[3]["ScalePercent"], 100.0);
  EXPECT_FALSE(out[3].contains("ScalePercentBits"));
  // Loading keeps the first b.jpg only.
  const bool exists[] = {false, true, false, true}, repeated[] = {false, false, false, true};
  // Both b.jpg records find their file, but the second is a duplicate, so only record 1 is
  // restored.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i]["exists"], exists[i]) << i;
    EXPECT_EQ(out[i]["duplicate"], repeated[i]) << i;
    EXPECT_EQ(out[i]["restored"], exists[i] && !repeated[i]) << i;
  }

  const std::string again = (dir / "again.bin").string();
  // The dump holds the lossy text next to the exact bytes; the names match below only if write
  // prefers the bytes.
  ASSERT_EQ(RunTool({"cart", "write", again}, dump.out).status, 0);
  auto back = testing::ReadFileBytes(again);
  auto records = DecodeCartRecords(std::string(back.begin(), back.end()));
  ASSERT_EQ(records.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i]->FileName, owned[i]->FileName) << i;
    EXPECT_EQ(records[i]->FolderPath, owned[i]->FolderPath) << i;
    EXPECT_EQ(records[i]->FullPath, owned[i]->FullPath) << i;
    EXPECT_EQ(records[i]->ResolutionText.get(), owned[i]->ResolutionText.get()) << i;
    // Compared as bits, since a NaN is unequal even to itself and == would miss a lost payload.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(records[i]->ScalePercent),
              std::bit_cast<std::uint64_t>(owned[i]->ScalePercent))
        << i;
  }
  EXPECT_EQ(RunTool({"cart", "dump", again}).out, dump.out);

  // Hand-written input: a null ScalePercent alone is a NaN; bytes must be hex.
  json r = Record("/x/", "a.jpg", 0);
  r["ScalePercent"] = nullptr;
  ASSERT_EQ(RunTool({"cart", "write", again}, json::array({r}).dump()).status, 0);
  EXPECT_TRUE(std::isnan(DecodeCartRecords([&] {
                           auto b = testing::ReadFileBytes(again);
                           return std::string(b.begin(), b.end());
                         }())[0]
                             ->ScalePercent));
  // In turn: not hex digits, an odd number of digits, a number instead of a string, 256 bytes for
  // a file name, 4 digits where the dump prints 16, and text where a boolean belongs.
  for (auto [key, value] : {std::pair<const char*, json>{"FullPathBytes", "zz"},
                            {"FullPathBytes", "abc"},
                            {"FileNameBytes", 12},
                            {"FileNameBytes", std::string(512, 'a')},
                            {"ScalePercentBits", "7ff8"},
                            {"duplicate", "no"}}) {
    // The base record was accepted just above, null scale included, so the added key alone causes
    // the refusal.
    json bad = r;
    bad[key] = value;
    EXPECT_NE(
        RunTool({"cart", "write", (dir / "bad.bin").string()}, json::array({bad}).dump()).status, 0)
        << key << " " << value;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.bin"));
}

}  // namespace
}  // namespace brimvale
