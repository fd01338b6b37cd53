#pragma once
// The decisions of the order step that need no window: whether the paper-full warning is
// due, the confirmation's rows and total, and which cart photos are uploaded.
#include <string>
#include <vector>

#include "client/order/photo_lists.h"
#include "client/order/print_size.h"

namespace brimvale {

// True when some cart photo has prints of one of the table's sizes with paper-full framing:
// the warning is asked then, once.
bool NeedsPaperFullWarning(const PhotoList& cart, const SizeTable& sizes);

struct SummaryRow {
  std::string sizeName;
  std::string count;  // "#,##0"
};
struct OrderSummary {
  std::vector<SummaryRow> rows;  // size-table order; sizes without prints have none
  long long total = 0;
  std::string totalText;  // "#,##0장"
};
OrderSummary SummarizeOrder(const PhotoList& cart, const SizeTable& sizes);

// The cart photos, in cart order, with prints that count under the table (CountedPrints).
PhotoList BuildUploadList(const PhotoList& cart, const SizeTable& sizes);

// The file names of the cart photos that hold prints past the table, joined by ",".
std::string NamesWithPrintsPastTable(const PhotoList& cart, const SizeTable& sizes);

}  // namespace brimvale
