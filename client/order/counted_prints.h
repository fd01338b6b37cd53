#pragma once
// Which of a record's prints count under the size table in force. A restored cart can hold
// prints in slots past the table (the service sent a shorter one, or the built-in one
// applies). They stay in the record, since the table may come back, but the totals, the
// checks, the confirmation, the upload and the command line all leave them out alike.
#include <cstdint>
#include <string>

#include "client/order/photo_lists.h"
#include "client/order/print_size.h"

namespace brimvale {

// Size rows that count: the table's rows, never more than a record has slots for.
int SizeRowCount(const SizeTable& sizes);

// The record's prints that count: its quantity of every row of the table (a negative one as
// 0), and 0 in every slot past the table.
SizeArray CountedPrints(const PhotoItem& photo, const SizeTable& sizes);

// True when some row of the table has prints for the photo.
bool HasCountedPrints(const PhotoItem& photo, const SizeTable& sizes);

// The prints the record holds in slots past the table: they are left out.
std::int64_t PrintsPastTable(const PhotoItem& photo, const SizeTable& sizes);
// True when there are any.
bool HasPrintsPastTable(const PhotoItem& photo, const SizeTable& sizes);

}  // namespace brimvale
