#include "common/cp949.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(Cp949, KoreanRoundTrip) {
  const std::string utf8 = "브림베일인화가이드 3.5x5 뷁";
  TextConversion encoded = Utf8ToCp949(utf8);
  ASSERT_TRUE(encoded.ok) << encoded.error;
  // 브 in CP949 is 0xBA 0xEA; the ASCII part stays as it is.
  EXPECT_EQ(encoded.text.substr(0, 2), "\xBA\xEA");
  EXPECT_NE(encoded.text.find(" 3.5x5 "), std::string::npos);
  // 뷁 lies outside KS X 1001 and only exists in the extended (UHC) range.
  EXPECT_EQ(encoded.text.substr(encoded.text.size() - 2), "\x94\xEE");

  TextConversion decoded = Cp949ToUtf8(encoded.text);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.text, utf8);
}

TEST(Cp949, CharacterCp949CannotHoldIsAnError) {
  // An emoji and a Thai letter have no CP949 form.
  for (const std::string input : {"ab\xF0\x9F\x98\x80", "ab\xE0\xB8\x81"}) {
    TextConversion r = Utf8ToCp949(input);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(r.offset, 2u);
    EXPECT_NE(r.error.find("CP949"), std::string::npos) << r.error;
  }
}

TEST(Cp949, InvalidInputIsAnErrorNotACrash) {
  EXPECT_FALSE(Utf8ToCp949("\xC3").ok);  // cut UTF-8 sequence
  EXPECT_FALSE(Utf8ToCp949("a\xFF"
                           "b")
                   .ok);                      // never valid in UTF-8
  TextConversion cut = Cp949ToUtf8("a\xB0");  // lead byte at the end
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.offset, 1u);
  EXPECT_FALSE(Cp949ToUtf8("\xB0\x20").ok);  // lead byte without a trail byte
  EXPECT_TRUE(Cp949ToUtf8("").ok);
}

TEST(Cp949, LenientDecodingReplacesOnlyTheBadBytes) {
  EXPECT_EQ(Cp949ToUtf8Lenient("\xB0\xA1x\xFFy\xB0"), "가x\xEF\xBF\xBDy\xEF\xBF\xBD");
  EXPECT_EQ(Cp949ToUtf8Lenient("plain"), "plain");
}

TEST(Cp949, LongTextCrossesTheConversionBuffer) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i) utf8 += "가나다";
  TextConversion encoded = Utf8ToCp949(utf8);
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.text.size(), 30000u);
  EXPECT_EQ(Cp949ToUtf8(encoded.text).text, utf8);
}

}  // namespace
}  // namespace brimvale

namespace brimvale {
namespace {

TEST(Cp949, TruncateNeverCutsATwoByteCharacter) {
  const std::string text = "ab\xB0\xA1\xB3\xAA";  // ab가나
  EXPECT_EQ(Cp949Truncate(text, 10), text);
  EXPECT_EQ(Cp949Truncate(text, 4), "ab\xB0\xA1");
  EXPECT_EQ(Cp949Truncate(text, 5), "ab\xB0\xA1");  // would end inside 나
  EXPECT_EQ(Cp949Truncate(text, 3), "ab");
  EXPECT_EQ(Cp949Truncate(text, 0), "");
}

}  // namespace
}  // namespace brimvale
