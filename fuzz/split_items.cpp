// The document splitting rule on arbitrary bytes and separators: items are never empty,
// never longer than the input, and the UTF-8 form never fails.
// links: brimvale_common
#include "common/split_items.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  char separator = static_cast<char>(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t total = 0;
  for (const std::string& item : brimvale::SplitItems(text, separator)) {
    if (item.empty() || item.size() > text.size()) std::abort();
    total += item.size();
  }
  if (total > text.size()) std::abort();
  brimvale::SplitItemsUtf8(text, separator);
  return 0;
}
