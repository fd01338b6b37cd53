/*
 * Judges UTF-8 by one set of rules: Utf8CharLength measures a single character from its lead byte
 * and those after it, and the other two functions step through a string with it. One stops at the
 * first malformed byte, the other counts such a byte as a character.
 */
#include "common/utf8.h"

#include <vector>

namespace brimvale {

std::size_t Utf8CharLength(std::string_view s, std::size_t at) {
  if (at >= s.size()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  // Only the second byte's range depends on the lead: E0 80 80 fails because 80 is below A0, ED A0
  // 80 because A0 is above 9F.
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - at < length) return 0;
  if (b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return length;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    std::size_t n = Utf8CharLength(s, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

std::size_t Utf8OffsetOfLast(std::string_view s, std::size_t count) {
  // Characters are only known reading forwards.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < s.size();) {
    starts.push_back(at);
    std::size_t n = Utf8CharLength(s, at);
    at += n == 0 ? 1 : n;
  }
  return starts.size() <= count ? 0 : starts[starts.size() - count];
}

}  // namespace brimvale
