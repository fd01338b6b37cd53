/*
 * Cuts CP949 text into items in one forward pass, with the open quote as the only state besides
 * the position. Decoding to UTF-8 comes after the cut, item by item.
 */
#include "common/split_items.h"

#include "common/cp949.h"

namespace brimvale {

std::vector<std::string> SplitItems(std::string_view text, char separator) {
  std::vector<std::string> items;
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    while (pos < n && (text[pos] == '\r' || text[pos] == '\n')) ++pos;
    if (pos >= n) break;

    const std::size_t start = pos;
    char quote = 0;  // the quote that opened the current run, or 0 outside a run
    while (pos < n) {
      const char c = text[pos];
      const std::size_t len = Cp949CharLength(text, pos);
      if (len == 1) {
        // With ',' as separator, a,"b,c",d gives a, "b,c" and d. A quote that is never closed
        // takes the rest of the text into its item.
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == separator || c == '\r' || c == '\n') {
          break;
        } else if (c == '"' || c == '\'') {
          quote = c;
        }
      }
      pos += len;
    }
    // Two separators in a row leave pos at start, so nothing is added; the step below still moves
    // past the separator.
    if (pos > start) items.emplace_back(text.substr(start, pos - start));
    if (pos < n) ++pos;  // the character that ended the item
  }
  return items;
}

std::vector<std::string> SplitItemsUtf8(std::string_view cp949, char separator) {
  std::vector<std::string> items = SplitItems(cp949, separator);
  for (auto& item : items) item = Cp949ToUtf8Lenient(item);
  return items;
}

}  // namespace brimvale
