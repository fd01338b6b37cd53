#include "launcher/download_progress.h"

#include <charconv>

#include "common/number_format.h"

namespace brimvale {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Megabytes(std::int64_t bytes) {
  return FormatOneDecimal(static_cast<double>(bytes) / 1048576.0);
}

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
    if (value.empty() || value.front() == '-' || ec != std::errc() || ptr != last)
      return {false, 0};
    return result;
  }
  return {};
}

int ProgressPercent(std::int64_t received, std::int64_t total) {
  if (total <= 0 || received <= 0) return 0;
  if (received >= total) return 100;
  // Rounded up, in integers so that large files do not lose the last step to doubles.
  return static_cast<int>((received * 100 + total - 1) / total);
}

std::string ProgressText(std::int64_t received, std::int64_t total) {
  return "%  " + Megabytes(received) + "MB/" + Megabytes(total) + "MB";
}

}  // namespace brimvale
