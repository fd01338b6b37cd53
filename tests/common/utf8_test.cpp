/*
 * Checks UTF-8 validation against well-formed, cut short, overlong, surrogate and out-of-range
 * sequences, and the search for the byte offset where the last few characters begin.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace brimvale {
namespace {

TEST(Utf8, WellFormedAndIllFormedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain.jpg", true},
      {"가족사진.JPG", true},
      {"\xF0\x9F\x98\x80", true},   // U+1F600
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xB0\xA1", false},          // CP949 가
      {"\xEC\x82", false},          // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"a\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, OffsetOfTheLastCharacters) {
  EXPECT_EQ(Utf8OffsetOfLast("IMG.JPG", 4), 3u);
  // Counts characters but returns bytes: of these five characters the last four start at the
  // second syllable, and the first one takes three bytes. Text shorter than the count gives offset
  // 0.
  EXPECT_EQ(Utf8OffsetOfLast("사진jpg", 4), 3u);
  EXPECT_EQ(Utf8OffsetOfLast("jpg", 4), 0u);
  EXPECT_EQ(Utf8OffsetOfLast("", 4), 0u);
  EXPECT_EQ(Utf8OffsetOfLast("x\xB0\xA1jp", 4), 1u);  // stray bytes count one each
}

}  // namespace
}  // namespace brimvale
