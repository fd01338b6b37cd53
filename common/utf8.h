#pragma once
// UTF-8 as the file system's names and the tool's JSON need it: which bytes form characters.
#include <cstddef>
#include <string_view>

namespace brimvale {

// Length (1 to 4) of the well-formed UTF-8 character that starts at `at`; 0 when the bytes
// there are not one (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point above U+10FFFF).
std::size_t Utf8CharLength(std::string_view s, std::size_t at);

bool IsValidUtf8(std::string_view s);

// Byte offset where the last `count` characters of `s` begin. A byte that is not part of a
// well-formed character counts as one character. 0 when `s` has fewer characters.
std::size_t Utf8OffsetOfLast(std::string_view s, std::size_t count);

}  // namespace brimvale
