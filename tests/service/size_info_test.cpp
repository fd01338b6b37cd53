/*
 * Checks the way from the size document to the table of print sizes. FetchSizeInfo returns text,
 * either the served document or the built-in table, and BuildSizeTable turns that text into rows
 * of seven fields split by colons. A malformed row is dropped by itself, without harming its
 * neighbours.
 */
#include "client/service/size_info.h"

#include "client/service/document_paths.h"
#include "service/service_fixture.h"

namespace brimvale::testing {
namespace {

// Fields follow the order of a document row, with the hundredths of each side added after its
// centimetres: "A4:990:2000:29.7:21:1754:1240" is written as A4, 990, 2000, 29.7, 2970, 21, 2100,
// 1754, 1240.
struct Row {
  const char* name;
  int extra, price;
  double longCm;
  int long100;
  double shortCm;
  int short100, minW, minH;
};

void ExpectRow(const PrintSize& s, const Row& r) {
  EXPECT_EQ(s.SizeName, r.name);
  EXPECT_EQ(s.ExtraValue, r.extra) << r.name;
  EXPECT_EQ(s.UnitPrice, r.price) << r.name;
  // The centimetre values are doubles and are compared with a small tolerance; the hundredths are
  // integers and must match exactly.
  EXPECT_DOUBLE_EQ(s.LongSideCm, r.longCm) << r.name;
  EXPECT_EQ(s.LongSide100, r.long100) << r.name;
  EXPECT_DOUBLE_EQ(s.ShortSideCm, r.shortCm) << r.name;
  EXPECT_EQ(s.ShortSide100, r.short100) << r.name;
  EXPECT_EQ(s.MinWidth, r.minW) << r.name;
  EXPECT_EQ(s.MinHeight, r.minH) << r.name;
}

TEST(SizeTable, BuiltInTableReadsAsItsEightRows) {
  const Row expected[] = {
      {"3.5x5", 79, 200, 12.7, 1270, 8.9, 890, 640, 480},
      {"D4", 99, 250, 13.5, 1350, 10.2, 1020, 800, 600},
      {"4x6", 99, 250, 15.2, 1520, 10.2, 1020, 800, 600},
      {"5x7", 199, 500, 17.8, 1780, 12.7, 1270, 1024, 768},
      {"8x10", 790, 2000, 25.4, 2540, 20.3, 2030, 1280, 960},
      {"A4", 990, 2000, 29.7, 2970, 21, 2100, 1754, 1240},
      {"10x13", 2000, 4000, 33, 3300, 25.4, 2540, 2000, 1500},
      {"10x15", 2000, 5000, 38.1, 3810, 25.4, 2540, 2048, 1536},
  };
  SizeTable table = BuildSizeTable(kBuiltInSizeTableText);
  // This must stop the test on a mismatch, since the loop below indexes the expected rows by the
  // table's size.
  ASSERT_EQ(table.size(), 8u);
  for (std::size_t i = 0; i < table.size(); ++i) ExpectRow(table[i], expected[i]);
}

TEST(SizeTable, OddRows) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;  // SizeName of each row built
  } cases[] = {
      {"line breaks instead of bars",
       "A:1:2:3:4:5:6\r\nB:1:2:3:4:5:6\nC:1:2:3:4:5:6",
       {"A", "B", "C"}},
      {"fewer than seven fields is skipped", "A:1:2:3:4:5|B:1:2:3:4:5:6|", {"B"}},
      {"an empty field shifts the row short", "A:1::3:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"a word where a number belongs", "A:1:x:3:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"a decimal where an integer belongs", "A:1:2.5:3:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"a comma decimal", "A:1:2:3,5:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"a zero paper side", "A:1:2:0:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"an integer too large", "A:1:99999999999:3:4:5:6|B:1:2:3:4:5:6", {"B"}},
      {"extra fields are ignored", "A:1:2:3:4:5:6:7:8", {"A"}},
      {"empty text", "", {}},
      {"only separators", "|||\r\n", {}},
  };
  // In most cases a bad row A stands before a good row B, so finding only B shows that reading
  // went on after the bad one. In "A:1::3:4:5:6" the doubled colon counts as one separator, which
  // leaves six fields, one too few.
  for (const auto& c : cases) {
    SizeTable table = BuildSizeTable(c.text);
    std::vector<std::string> names;
    for (const auto& s : table) names.push_back(s.SizeName);
    EXPECT_EQ(names, c.names) << c.name;
  }
}

// Fifteen rows go in; S13 to S15 are dropped without an error and the others keep their order.
TEST(SizeTable, KeepsTheFirstTwelveRows) {
  std::string text;
  for (int i = 1; i <= 15; ++i) {
    text += 'S';
    text += std::to_string(i);
    text += ":1:2:3:4:5:6|";
  }
  SizeTable table = BuildSizeTable(text);
  ASSERT_EQ(table.size(), 12u);
  EXPECT_EQ(table.front().SizeName, "S1");
  EXPECT_EQ(table.back().SizeName, "S12");
}

TEST(SizeTable, HundredthsOfTheDecimalTextRoundHalvesToEven) {
  // The text's own decimal value counts, not its nearest binary double: 1.015 is stored as
  // 1.01499999..., which would give 101.
  struct Case {
    const char* side;
    std::int32_t hundredths;
  } cases[] = {
      {"1.015", 102},   {"2.675", 268},  {"1.025", 102},     {"0.125", 12},
      {"0.135", 14},    {"0.145", 14},   {"0.155", 16},      {"1.005", 100},
      {"1.00500", 100}, {"1.0051", 101}, {"1.0149999", 101}, {"29.7", 2970},
      {"12.7", 1270},   {"20", 2000},    {"5.", 500},        {".5", 50},
      {"+1.5", 150},    {" 1.5 ", 150},  {"0.004", 0},       {"21474836.47", 2147483647},
  };
  for (const Case& c : cases) {
    // The same text serves as the long side of row A and the short side of row B, so both fields
    // are held to one rounding rule.
    SizeTable t =
        BuildSizeTable(std::string("A:0:0:") + c.side + ":1:1:1|B:0:0:1:" + c.side + ":1:1");
    std::size_t rows = c.hundredths > 0 ? 2u : 0u;  // a side of 0 hundredths is no paper
    ASSERT_EQ(t.size(), rows) << c.side;
    // Both rows were dropped, so there is nothing to index.
    if (rows == 0) continue;
    EXPECT_EQ(t[0].LongSide100, c.hundredths) << c.side;
    EXPECT_EQ(t[1].ShortSide100, c.hundredths) << c.side;
  }
  // The first entry is 2147483647.5 hundredths; rounding it to even gives 2147483648, one more
  // than a 32-bit integer holds, so the row is refused rather than wrapped.
  for (const char* bad :
       {"21474836.475", "1e2", "inf", "nan", "1.2.3", "-1.5", ".", "0x10", "1.5x"})
    EXPECT_TRUE(BuildSizeTable(std::string("A:0:0:") + bad + ":1:1:1").empty()) << bad;
}

TEST(SizeTable, KoreanNamesAndTheirLength) {
  // An overlong name is shortened, not refused: the second row stays with 255 of its 300 letters.
  SizeTable t =
      BuildSizeTable(Cp949("대형 액자:1:2:3:4:5:6|") + std::string(300, 'N') + ":1:2:3:4:5:6");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].SizeName, "대형 액자");
  EXPECT_EQ(t[1].SizeName.size(), 255u);
}

TEST_F(ServiceTest, FetchSizeInfoReadsTheDocument) {
  const std::string doc = Cp949("소형:1:100:10:7:500:400|A4:990:2000:29.7:21:1754:1240|");
  Site(kSizeInfoPath, doc);
  std::string text = FetchSizeInfo(Fetcher());
  // The text comes back byte for byte in CP949; the names become UTF-8 only in BuildSizeTable.
  EXPECT_EQ(text, doc);
  SizeTable t = BuildSizeTable(text);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].SizeName, "소형");
  EXPECT_EQ(t[1].LongSide100, 2970);
  EXPECT_EQ(t[1].ShortSide100, 2100);
}

TEST_F(ServiceTest, FetchSizeInfoFallbacks) {
  // Missing document (404), server error, unreachable host: the built-in table.
  EXPECT_EQ(FetchSizeInfo(Fetcher()), kBuiltInSizeTableText);
  // Written only after the first fetch, which needs the document to be missing. With a good
  // document in place, the next fallback can come only from the armed 500.
  Site(kSizeInfoPath, "A:1:2:3:4:5:6");
  ArmFault("500", kSizeInfoPath);
  EXPECT_EQ(FetchSizeInfo(Fetcher()), kBuiltInSizeTableText);
  EXPECT_EQ(FetchSizeInfo(HttpDocumentFetcher(UnreachableEndpoint())), kBuiltInSizeTableText);
  // An empty body is an empty table: nothing can be ordered.
  Site(kSizeInfoPath, "");
  // The empty text is passed on as it is, because replacing it with the built-in table would offer
  // sizes that the service has withdrawn.
  EXPECT_EQ(FetchSizeInfo(Fetcher()), "");
  EXPECT_TRUE(BuildSizeTable(FetchSizeInfo(Fetcher())).empty());
}

}  // namespace
}  // namespace brimvale::testing
