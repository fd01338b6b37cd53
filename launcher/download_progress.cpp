/*
 * Turns header text into a download size, and byte counts into the bar's text. The first matching
 * header line decides, with three outcomes: a number, a bad value (ok false), or no such line (ok
 * true, size 0).
 */
#include "launcher/download_progress.h"

#include <charconv>

namespace brimvale {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

ContentLength ReadContentLength(std::string_view headerLines) {
  constexpr std::string_view kName = "Content-Length:";
  std::size_t pos = 0;
  while (pos < headerLines.size()) {
    std::size_t end = headerLines.find('\n', pos);
    if (end == std::string_view::npos) end = headerLines.size();
    std::string_view line = headerLines.substr(pos, end - pos);
    pos = end + 1;
    std::size_t at = line.find(kName);
    if (at == std::string_view::npos) continue;
    std::string_view value = line.substr(at + kName.size());
    while (!value.empty() && (IsBlank(value.back()) || value.back() == '\r'))
      value.remove_suffix(1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    ContentLength result;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(first, last, result.size);
    // from_chars accepts a minus sign for a signed type, so "-5" is refused by its first
    // character. "12 34" stops at the blank, short of the end, and is refused too.
    if (value.empty() || value.front() == '-' || ec != std::errc() || ptr != last)
      return {false, 0};
    return result;
  }
  return {};
}

std::string ProgressText(std::int64_t received, std::int64_t total) {
  // The percent sign leads because CylinderBar puts the number itself in front.
  return "%  " + MegabytesOf(received, total);
}

}  // namespace brimvale
