/*
 * Orders two version texts by walking both in step, one run of digits or non-digits at a time; the
 * first unequal pair of runs decides. No run is turned into an integer, so long numbers cannot
 * overflow.
 */
#include "launcher/version_order.h"

#include <cstddef>

namespace brimvale {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of the same kind (digits or not) that starts at `at`.
std::string_view RunAt(std::string_view s, std::size_t at) {
  std::size_t end = at;
  // `at` must lie inside `s`; the loop condition in CompareVersions sees to that.
  const bool digits = IsDigit(s[at]);
  while (end < s.size() && IsDigit(s[end]) == digits) ++end;
  return s.substr(at, end - at);
}

int CompareNumbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // With leading zeros gone the longer number is the larger: "10" beats "9" before any digit is
  // compared.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::string_view ra = RunAt(a, i), rb = RunAt(b, j);
    int c = 0;
    if (IsDigit(ra.front()) && IsDigit(rb.front())) {
      c = CompareNumbers(ra, rb);
    } else {
      const int t = ra.compare(rb);
      c = t < 0 ? -1 : (t > 0 ? 1 : 0);
    }
    if (c != 0) return c;
    // Each side moves by its own run length, since "01" and "1" are equal but not equally long.
    i += ra.size();
    j += rb.size();
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool IsNewerVersion(std::string_view listed, std::string_view installed) {
  if (installed.empty()) return !listed.empty();
  return CompareVersions(listed, installed) > 0;
}

}  // namespace brimvale
