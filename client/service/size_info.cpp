/*
 * Reads the size document into the table of print sizes that the order works with. FetchSizeInfo
 * supplies the text, built-in when the fetch fails, and BuildSizeTable passes each row through
 * ParseRow, where one bad field drops the whole row. Paper sides are kept both as centimetres and
 * as whole hundredths.
 */
#include "client/service/size_info.h"

#include <charconv>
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

// Blanks at the ends are allowed, but the rest must be a whole number within 32 bits: " +12 "
// gives 12, "12.5" gives none.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

struct PaperSide {
  double cm = 0;
  std::int32_t hundredths = 0;
};

// A positive decimal with a dot ("29.7", "21", ".5"). Its hundredths come from the digits
// themselves, rounded half to even: a binary double would turn 1.015 into 1.01499... and 101.
std::optional<PaperSide> ParsePaperSide(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  auto digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // "5." and ".5" pass, a lone dot does not; a minus sign or an exponent fails the digit test.
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
    return std::nullopt;

  std::int64_t hundredths = 0;
  for (char c : whole) {
    hundredths = hundredths * 10 + (c - '0');
    // Checked at each digit, so a long run of digits cannot overflow the 64-bit sum.
    if (hundredths > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  // Missing places count as zero: "29.7" becomes 2970 and "21" becomes 2100.
  for (std::size_t i = 0; i < 2; ++i)
    hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  if (fraction.size() > 2) {
    // The digits past the hundredths against one half: above, exactly, or below.
    std::string_view rest = fraction.substr(2);
    const bool aboveZeroAfterFirst = rest.find_first_not_of('0', 1) != std::string_view::npos;
    // "1.015" stands at 101 with "5" left over and goes up to 102, as 101 is odd; "1.025" stays at
    // 102, and "1.0251" goes up to 103.
    const bool up =
        rest[0] > '5' || (rest[0] == '5' && (aboveZeroAfterFirst || hundredths % 2 == 1));
    if (up) ++hundredths;
  }
  // Checked again, since the two decimal places have multiplied the value by a hundred.
  if (hundredths > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

  PaperSide side;
  side.hundredths = static_cast<std::int32_t>(hundredths);
  auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), side.cm, std::chars_format::fixed);
  if (ec != std::errc() || ptr != text.data() + text.size() || !(side.cm > 0)) return std::nullopt;
  return side;
}

std::optional<PrintSize> ParseRow(std::string_view row) {
  std::vector<std::string> f = SplitItems(row, ':');
  // Fields past the seventh are ignored.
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
  size.LongSideCm = longSide->cm;
  size.LongSide100 = longSide->hundredths;
  size.ShortSideCm = shortSide->cm;
  size.ShortSide100 = shortSide->hundredths;
  size.MinWidth = *minWidth;
  size.MinHeight = *minHeight;
  // A side such as "0.004" is above zero in centimetres but rounds to 0 hundredths, so it is
  // refused here.
  if (size.LongSide100 <= 0 || size.ShortSide100 <= 0) return std::nullopt;
  return size;
}

}  // namespace

std::string FetchSizeInfo(const DocumentFetcher& fetch) {
  HttpResponse doc = fetch(kSizeInfoPath);
  // An empty body from a successful fetch is returned as it is, not replaced by the built-in
  // table.
  if (!doc.Ok()) return std::string(kBuiltInSizeTableText);
  return doc.Body;
}

SizeTable BuildSizeTable(std::string_view sizeTableText) {
  SizeTable table;
  for (const std::string& row : SplitItems(sizeTableText, '|')) {
    // The limit counts accepted rows; rows that fail to parse use up no place.
    if (table.size() == kMaxSizeRows) break;
    if (auto size = ParseRow(row)) table.push_back(std::move(*size));
  }
  return table;
}

}  // namespace brimvale
