#pragma once
// The SizeInfo document and the print-size table built from it.
#include <string>
#include <string_view>

#include "client/order/print_size.h"
#include "client/service/get_document.h"

namespace brimvale {

constexpr std::size_t kMaxSizeRows = 12;  // the per-photo arrays hold 12 sizes

// Used when the document cannot be fetched.
constexpr std::string_view kBuiltInSizeTableText =
    "3.5x5:79:200:12.7:8.9:640:480|D4:99:250:13.5:10.2:800:600|4x6:99:250:15.2:10.2:800:600|"
    "5x7:199:500:17.8:12.7:1024:768|8x10:790:2000:25.4:20.3:1280:960|"
    "A4:990:2000:29.7:21:1754:1240|10x13:2000:4000:33:25.4:2000:1500|"
    "10x15:2000:5000:38.1:25.4:2048:1536|";

// The size-table text (CP949): the document's body, empty for an empty body, or the
// built-in table when the fetch fails.
std::string FetchSizeInfo(const DocumentFetcher& fetch);

// Rows split at "|" (and line ends), fields at ":". A row with fewer than seven fields, a
// field that is not a number, or paper sides that are not positive is skipped; at most the
// first twelve usable rows are kept.
SizeTable BuildSizeTable(std::string_view sizeTableText);

}  // namespace brimvale
