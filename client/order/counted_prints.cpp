/*
 * Splits a record's quantities at the end of the size table: rows inside it count, slots past it
 * are merely summed. Both sides take their boundary from SizeRowCount, so no slot falls in both or
 * neither. The record itself is not changed.
 */
#include "client/order/counted_prints.h"

#include <algorithm>

namespace brimvale {

int SizeRowCount(const SizeTable& sizes) {
  // The cap keeps row indexes inside Quantity even if the table has more rows than a record has
  // slots.
  return static_cast<int>(std::min<std::size_t>(sizes.size(), kSizeSlots));
}

SizeArray CountedPrints(const PhotoItem& photo, const SizeTable& sizes) {
  SizeArray counted{};
  for (int i = 0; i < SizeRowCount(sizes); ++i) counted[i] = std::max(photo.Quantity[i], 0);
  return counted;
}

bool HasCountedPrints(const PhotoItem& photo, const SizeTable& sizes) {
  const SizeArray counted = CountedPrints(photo, sizes);
  return std::any_of(counted.begin(), counted.end(), [](std::int32_t q) { return q > 0; });
}

std::int64_t PrintsPastTable(const PhotoItem& photo, const SizeTable& sizes) {
  std::int64_t prints = 0;  // a damaged cart file may hold any quantities
  // Each negative quantity adds 0, so it can't hide prints in another slot.
  for (int i = SizeRowCount(sizes); i < kSizeSlots; ++i) prints += std::max(photo.Quantity[i], 0);
  return prints;
}

bool HasPrintsPastTable(const PhotoItem& photo, const SizeTable& sizes) {
  return PrintsPastTable(photo, sizes) > 0;
}

}  // namespace brimvale
