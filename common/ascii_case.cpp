/*
 * Compares the end of a text byte by byte after folding A to Z, so bytes from 0x80 up must match
 * exactly.
 */
#include "common/ascii_case.h"

namespace brimvale {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(tail[i])) return false;
  return true;
}

}  // namespace brimvale
