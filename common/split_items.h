#pragma once
// The splitting rule of every service document and of the launcher's version document.
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// Splits CP949 bytes into items at `separator`, carriage returns and line feeds. A single or
// double quote opens a run (up to the next quote of the same kind) in which none of those end
// the item; the quotes stay in the item. Line breaks at the start of an item are skipped and
// empty items are dropped. The text is read a CP949 character at a time, so the second byte
// of a two-byte character never counts as a separator. Items come back as CP949 bytes.
std::vector<std::string> SplitItems(std::string_view cp949, char separator);

// SplitItems, then every item decoded to UTF-8 (bytes that are not valid CP949 become U+FFFD).
std::vector<std::string> SplitItemsUtf8(std::string_view cp949, char separator);

}  // namespace brimvale
