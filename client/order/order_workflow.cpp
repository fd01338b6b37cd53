/*
 * Reads the cart against the size table to prepare the confirmation and the upload without
 * changing a record: prints beyond the table's rows stay out of the warning and the summary, and
 * NamesWithPrintsPastTable reports their photos.
 */
#include "client/order/order_workflow.h"

#include "client/order/counted_prints.h"
#include "client/order/order_options.h"
#include "common/number_format.h"

namespace brimvale {

bool NeedsPaperFullWarning(const PhotoList& cart, const SizeTable& sizes) {
  for (int i = 0; i < SizeRowCount(sizes); ++i)
    for (const PhotoItem* photo : cart)
      if (photo->Quantity[i] > 0 && photo->PaperType < kImageFullNoBorder) return true;
  return false;
}

OrderSummary SummarizeOrder(const PhotoList& cart, const SizeTable& sizes) {
  OrderSummary summary;
  for (int i = 0; i < SizeRowCount(sizes); ++i) {
    long long total = 0;
    // Only positive quantities are added, so a negative one cannot lower the sum: 3, 0 and 2 give
    // 5.
    for (const PhotoItem* photo : cart)
      if (photo->Quantity[i] > 0) total += photo->Quantity[i];
    if (total <= 0) continue;
    summary.rows.push_back({sizes[i].SizeName, FormatCount(total)});
    summary.total += total;
  }
  summary.totalText = FormatCount(summary.total) + "장";
  return summary;
}

PhotoList BuildUploadList(const PhotoList& cart, const SizeTable& sizes) {
  PhotoList list;
  // The list holds the same pointers as the cart, so the records must outlive it.
  for (PhotoItem* photo : cart)
    if (HasCountedPrints(*photo, sizes)) list.push_back(photo);
  return list;
}

std::string NamesWithPrintsPastTable(const PhotoList& cart, const SizeTable& sizes) {
  std::string names;
  for (const PhotoItem* photo : cart) {
    if (!HasPrintsPastTable(*photo, sizes)) continue;
    if (!names.empty()) names += ",";
    names += photo->FileName;
  }
  return names;
}

}  // namespace brimvale
