#include "common/split_items.h"

#include <gtest/gtest.h>

#include "common/cp949.h"

namespace brimvale {
namespace {

using Items = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string text;
  char separator;
  Items expected;
};

TEST(SplitItems, Table) {
  const SplitCase cases[] = {
      {"plain", "a|b|c", '|', {"a", "b", "c"}},
      {"trailing separator adds nothing", "a|b|", '|', {"a", "b"}},
      {"doubled separators make no empty item", "a||b|||", '|', {"a", "b"}},
      {"empty text", "", '|', {}},
      {"only separators and breaks", "|\r\n|\n", '|', {}},
      {"line breaks end items", "a\r\nb\nc\rd", '|', {"a", "b", "c", "d"}},
      {"breaks and separators mixed", "a|\r\nb|\r\n", '|', {"a", "b"}},
      {"leading breaks skipped", "\n\n\r\na", '|', {"a"}},
      {"double quotes keep the separator", "\"a|b\"|c", '|', {"\"a|b\"", "c"}},
      {"single quotes keep the separator", "x'a^b'y^z", '^', {"x'a^b'y", "z"}},
      {"quotes keep line breaks", "\"a\r\nb\"\nc", '|', {"\"a\r\nb\"", "c"}},
      {"other quote kind does not close", "\"it's|ok\"|n", '|', {"\"it's|ok\"", "n"}},
      {"unclosed quote runs to the end", "a|\"b|c", '|', {"a", "\"b|c"}},
      {"only the given separator splits", "a:b|c", ':', {"a", "b|c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitItems(c.text, c.separator), c.expected) << c.name;
}

TEST(SplitItems, NeverSplitsATwoByteCharacter) {
  // 갂 is 0x81 0x41 in CP949: its second byte is 'A'.
  const std::string gak = "\x81\x41";
  EXPECT_EQ(SplitItems("x" + gak + "yAz", 'A'), (Items{"x" + gak + "y", "z"}));
  // 가 is 0xB0 0xA1, 뷁 0x94 0xEE; a lead byte right before a separator splits nowhere odd.
  EXPECT_EQ(SplitItems("\xB0\xA1|\x94\xEE|", '|'), (Items{"\xB0\xA1", "\x94\xEE"}));
  // A lone lead byte that is not followed by a trail byte does not swallow the separator.
  EXPECT_EQ(SplitItems("a\xB0|b", '|'), (Items{"a\xB0", "b"}));
}

TEST(SplitItems, Utf8ConvenienceDecodesEveryItem) {
  TextConversion doc = Utf8ToCp949("브림베일이란^http://x/|-|가격정보^http://y/");
  ASSERT_TRUE(doc.ok);
  Items rows = SplitItemsUtf8(doc.text, '|');
  EXPECT_EQ(rows, (Items{"브림베일이란^http://x/", "-", "가격정보^http://y/"}));
}

}  // namespace
}  // namespace brimvale
