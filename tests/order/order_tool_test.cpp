// brimvale-tool crop-window and order-fields on crafted photos and carts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "client/order/cart_file.h"
#include "common/cp949.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using nlohmann::json;
using testing::RunTool;
using testing::TempDir;

TEST(OrderTool, CropWindow) {
  struct Case {
    std::vector<std::string> args;
    json expected;
  } cases[] = {
      {{"3000", "2000", "1520", "1020"},
       {{"previewWidth", 400},
        {"previewHeight", 267},
        {"previewTop", 16},
        {"previewLeft", 0},
        {"cropWidth", 398},
        {"cropHeight", 267},
        {"cropLeft", 1},
        {"cropTop", 0}}},
      {{"2000", "3000", "1520", "1020"},
       {{"previewWidth", 200},
        {"previewHeight", 300},
        {"previewTop", 0},
        {"previewLeft", 100},
        {"cropWidth", 200},
        {"cropHeight", 298},
        {"cropLeft", 0},
        {"cropTop", 1}}},
      {{"3264", "2448", "2540", "2030"},
       {{"previewWidth", 400},
        {"previewHeight", 300},
        {"previewTop", 0},
        {"previewLeft", 0},
        {"cropWidth", 375},
        {"cropHeight", 300},
        {"cropLeft", 12},
        {"cropTop", 0}}},
  };
  for (const auto& c : cases) {
    auto run = RunTool([&] {
      std::vector<std::string> a{"crop-window"};
      a.insert(a.end(), c.args.begin(), c.args.end());
      return a;
    }());
    ASSERT_EQ(run.status, 0);
    json got = json::parse(run.out);
    for (auto& [key, value] : c.expected.items()) EXPECT_EQ(got[key], value) << key;
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got["orientation"], 1);
  }
  // The fifth argument is the photo's EXIF orientation: 3000 x 2000 stored, tag 6, is shown
  // 2000 x 3000; on 5x7 its window moves down, and the stored photo is cut across.
  json turned = json::parse(RunTool({"crop-window", "3000", "2000", "1780", "1270", "6"}).out);
  EXPECT_EQ(turned["previewWidth"], 200);
  EXPECT_EQ(turned["previewHeight"], 300);
  EXPECT_EQ(turned["cropWidth"], 200);
  EXPECT_EQ(turned["cropHeight"], 280);
  EXPECT_EQ(turned["cropTop"], 10);
  EXPECT_EQ(turned["orientation"], 6);
  EXPECT_EQ(turned["sTrimInfo"], "L_100");
  EXPECT_NEAR(turned["scalePercent"].get<double>(), 10.0, 1e-9);
  EXPECT_EQ(json::parse(RunTool({"crop-window", "3000", "2000", "1780", "1270", "1"}).out),
            json::parse(RunTool({"crop-window", "3000", "2000", "1780", "1270"}).out));
  EXPECT_EQ(RunTool({"crop-window", "3000", "2000", "1780", "1270", "9"}).status, 64);
  EXPECT_EQ(RunTool({"crop-window", "3000", "2000", "1780", "1270", "0"}).status, 64);
  EXPECT_NEAR(
      json::parse(RunTool({"crop-window", "2000", "3000", "1520", "1020"}).out)["scalePercent"]
          .get<double>(),
      10.0, 1e-9);
  EXPECT_EQ(RunTool({"crop-window", "3000", "2000", "1520"}).status, 64);
  EXPECT_EQ(RunTool({"crop-window", "3000", "0", "1520", "1020"}).status, 64);
  EXPECT_EQ(RunTool({"crop-window", "3000", "x", "1520", "1020"}).status, 64);
}

class OrderFieldsTool : public ::testing::Test {
 protected:
  PhotoItem& Photo(const std::string& name, int w, int h, bool makeFile = true) {
    auto p = std::make_unique<PhotoItem>();
    p->FileName = name;
    p->FolderPath = tmp.path().string() + "/";
    p->FullPath = p->FolderPath + name;
    p->Width = w;
    p->Height = h;
    if (makeFile) std::ofstream(p->FullPath) << "jpeg";
    cart.push_back(p.get());
    owned.push_back(std::move(p));
    return *owned.back();
  }
  std::string WriteCart() {
    const std::string file = (tmp / "order.bin").string();
    std::ofstream(file, std::ios::binary) << EncodeCartRecords(cart);
    return file;
  }

  TempDir tmp;
  std::vector<std::unique_ptr<PhotoItem>> owned;
  PhotoList cart;
};

TEST_F(OrderFieldsTool, FieldsOfACraftedCart) {
  // A crop set yesterday: after the restart the thumbnail maker left its own scale (2.5 %)
  // in ScalePercent; the offset is still taken from the 400-pixel preview.
  PhotoItem& a = Photo("IMG_0001.JPG", 4000, 3000);
  a.Quantity[4] = 1;
  a.CropSet[4] = 1;
  a.CropLeft[4] = 13;
  a.ScalePercent = 2.5;
  a.Revise = true;
  // Small sizes only: reduced to 50 %, its offsets with it; 3.5x5 cuts it vertically.
  PhotoItem& b = Photo("IMG_0002.JPG", 4000, 3000);
  b.Quantity[0] = 2;
  b.Quantity[3] = 1;
  b.CropSet[0] = 1;
  b.CropTop[0] = 5;
  b.CropLeft[0] = 99;
  b.PaperType = 3;
  b.DateStamp = true;
  Photo("none.jpg", 800, 600);                         // no prints: left out
  Photo("gone.jpg", 800, 600, false).Quantity[0] = 1;  // missing file: LoadCart drops it
  const std::string file = WriteCart();

  auto run =
      RunTool({"order-fields", "--cart", file, "--finish", "matte", "--order-no", "2026-0042"});
  ASSERT_EQ(run.status, 0);
  json expected = json::parse(R"([
    {"sOrderNo":"2026-0042","sSize":"8x10^","sCnt":"1^","sTrimInfo":"L_130^","sLightType":"N",
     "sFullType":"P","sBorderType":"M","sReviseType":"Y","sDateType":"N","sFile":"IMG_0001.JPG",
     "reduced":false,"resizePercent":0,"orientation":1,"labCopy":false},
    {"sOrderNo":"2026-0042","sSize":"3.5x5^5x7^","sCnt":"2^1^","sTrimInfo":"T_25^null^",
     "sLightType":"N","sFullType":"I","sBorderType":"B","sReviseType":"N","sDateType":"Y",
     "sFile":"IMG_0002.JPG","reduced":true,"resizePercent":50,"orientation":1,"labCopy":false}
  ])");
  EXPECT_EQ(json::parse(run.out), expected);
  // Key order is the request's.
  EXPECT_LT(run.out.find("sOrderNo"), run.out.find("sSize"));
  EXPECT_LT(run.out.find("sDateType"), run.out.find("sFile"));

  // Defaults: glossy, no order number; the cart file is left as it was.
  const std::string before = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  run = RunTool({"order-fields", "--cart", file});
  ASSERT_EQ(run.status, 0);
  json plain = json::parse(run.out);
  EXPECT_EQ(plain[0]["sOrderNo"], "");
  EXPECT_EQ(plain[0]["sLightType"], "L");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(OrderFieldsTool, SizesDocumentInCp949) {
  PhotoItem& a = Photo("a.jpg", 1000, 1000);
  a.Quantity[1] = 3;
  a.CropSet[1] = 1;
  a.CropLeft[1] = 7;  // square: horizontal; 300-pixel preview of 1000 pixels
  // Prints in slots past this two-row table are left out, as the client leaves them out:
  // b has nothing else, and c's large print in slot 5 does not stop its reduction.
  Photo("b.jpg", 800, 600).Quantity[4] = 2;
  PhotoItem& c = Photo("c.jpg", 4000, 3000);
  c.Quantity[0] = 1;
  c.Quantity[5] = 1;
  const std::string file = WriteCart();
  const std::string sizes = (tmp / "sizes.txt").string();
  std::ofstream(sizes, std::ios::binary)
      << Utf8ToCp949("소형:0:100:12.7:8.9:1:1|대형 인화:0:900:15.2:10.2:1:1|").text;
  auto run = RunTool({"order-fields", "--cart", file, "--sizes", sizes});
  ASSERT_EQ(run.status, 0);
  json f = json::parse(run.out);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0]["sSize"], "대형 인화^");
  EXPECT_EQ(f[0]["sTrimInfo"], "L_23^");  // 7 x 1000 / 300 = 23.3
  EXPECT_EQ(f[1]["sFile"], "c.jpg");
  EXPECT_EQ(f[1]["sSize"], "소형^");
  EXPECT_EQ(f[1]["reduced"], true);
}

TEST_F(OrderFieldsTool, Refusals) {
  EXPECT_EQ(RunTool({"order-fields"}).status, 64);
  EXPECT_EQ(RunTool({"order-fields", "--cart"}).status, 64);
  EXPECT_EQ(RunTool({"order-fields", "--cart", "x", "--finish", "satin"}).status, 64);
  EXPECT_EQ(RunTool({"order-fields", "--cart", (tmp / "missing.bin").string()}).status, 1);
  const std::string file = WriteCart();
  EXPECT_EQ(RunTool({"order-fields", "--cart", file, "--sizes", (tmp / "no.txt").string()}).status,
            1);
  auto empty = RunTool({"order-fields", "--cart", file});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(json::parse(empty.out), json::array());
}

}  // namespace
}  // namespace brimvale
