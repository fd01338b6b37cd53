#pragma once
// CP949 (Korean, UHC) <-> UTF-8. Everything exchanged with the service and the INI files is
// CP949; inside the programs text is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace brimvale {

struct TextConversion {
  bool ok = false;
  std::string text;        // the converted text when ok
  std::string error;       // what went wrong, when not ok
  std::size_t offset = 0;  // byte offset in the input of the first character that failed
};

// Strict conversions: a character the target cannot hold (or bytes that are not valid in the
// source) give ok == false with a reason, never an exception or a partial result.
TextConversion Utf8ToCp949(std::string_view utf8);
TextConversion Cp949ToUtf8(std::string_view cp949);

// Decoding for display of outside bytes: every byte sequence that is not valid CP949 becomes
// U+FFFD, the rest is decoded as usual. Never fails.
std::string Cp949ToUtf8Lenient(std::string_view cp949);

// Character layout of CP949: a lead byte followed by a valid trail byte forms one
// two-byte character.
constexpr bool IsCp949LeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsCp949TrailByte(unsigned char b) {
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}
// Length in bytes (1 or 2) of the character that starts at text[pos]; pos < text.size().
std::size_t Cp949CharLength(std::string_view text, std::size_t pos);

// The longest prefix of at most maxBytes that does not end inside a two-byte character
// (the fixed-size text fields of the records hold at most 255 bytes).
std::string_view Cp949Truncate(std::string_view text, std::size_t maxBytes);

}  // namespace brimvale
