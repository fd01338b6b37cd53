#include "client/library/name_order.h"

#include <cstddef>

namespace brimvale {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters folded; other bytes (UTF-8 included) as they are.
unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Compares the digit runs starting at a[i] and b[j] by value; moves i and j past them.
// Equal values with a different count of leading zeros compare equal here.
int CompareNumbers(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
  while (i < a.size() && a[i] == '0' && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
  while (j < b.size() && b[j] == '0' && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
  std::size_t ei = i, ej = j;
  while (ei < a.size() && IsDigit(a[ei])) ++ei;
  while (ej < b.size() && IsDigit(b[ej])) ++ej;
  int result = 0;
  if (ei - i != ej - j) {
    result = ei - i < ej - j ? -1 : 1;  // fewer digits, smaller number
  } else {
    for (std::size_t k = 0; k < ei - i && result == 0; ++k)
      if (a[i + k] != b[j + k]) result = a[i + k] < b[j + k] ? -1 : 1;
  }
  i = ei;
  j = ej;
  return result;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      if (const int byNumber = CompareNumbers(a, i, b, j); byNumber != 0) return byNumber;
      continue;
    }
    const unsigned char x = Fold(a[i]), y = Fold(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  // Equal but for case or leading zeros: the bytes decide, once and for all.
  return a == b ? 0 : (a < b ? -1 : 1);
}

}  // namespace brimvale
