#include "client/service/size_info.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "client/service/document_paths.h"
#include "common/cp949.h"
#include "common/split_items.h"

namespace brimvale {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A decimal with a dot; the paper side must be positive and its hundredths fit in 32 bits.
std::optional<double> ParsePaperSide(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0 ||
      value * 100 > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return value;
}

// Nearest integer, halves to the even neighbour (the default rounding mode).
std::int32_t Hundredths(double cm) { return static_cast<std::int32_t>(std::nearbyint(cm * 100)); }

std::optional<PrintSize> ParseRow(std::string_view row) {
  std::vector<std::string> f = SplitItems(row, ':');
  if (f.size() < 7) return std::nullopt;
  auto extra = ParseInt(f[1]);
  auto price = ParseInt(f[2]);
  auto longSide = ParsePaperSide(f[3]);
  auto shortSide = ParsePaperSide(f[4]);
  auto minWidth = ParseInt(f[5]);
  auto minHeight = ParseInt(f[6]);
  if (!extra || !price || !longSide || !shortSide || !minWidth || !minHeight) return std::nullopt;
  PrintSize size;
  size.SizeName = Cp949ToUtf8Lenient(Cp949Truncate(f[0], kMaxNameBytes));
  size.ExtraValue = *extra;
  size.UnitPrice = *price;
  size.LongSideCm = *longSide;
  size.LongSide100 = Hundredths(*longSide);
  size.ShortSideCm = *shortSide;
  size.ShortSide100 = Hundredths(*shortSide);
  size.MinWidth = *minWidth;
  size.MinHeight = *minHeight;
  if (size.LongSide100 <= 0 || size.ShortSide100 <= 0) return std::nullopt;
  return size;
}

}  // namespace

std::string FetchSizeInfo(const DocumentFetcher& fetch) {
  DocumentResult doc = fetch(kSizeInfoPath);
  if (!doc.ok) return std::string(kBuiltInSizeTableText);
  return doc.body;
}

SizeTable BuildSizeTable(std::string_view sizeTableText) {
  SizeTable table;
  for (const std::string& row : SplitItems(sizeTableText, '|')) {
    if (table.size() == kMaxSizeRows) break;
    if (auto size = ParseRow(row)) table.push_back(std::move(*size));
  }
  return table;
}

}  // namespace brimvale
