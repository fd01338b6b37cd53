#pragma once
// How well a photo's pixels serve each print size: the marks of the cards and the lists.
#include <cstdint>

#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

// 0 below the row's minimum, 1 acceptable, 2 good. The lab turns a photo onto the paper, so the
// photo's long side goes against the longer of MinWidth and MinHeight and its short side
// against the shorter: a portrait photo grades as the same pixels stored landscape.
std::int32_t GradeQuality(int w, int h, const PrintSize& row);

// The grades of a w x h photo against every row of the table; slots past the table (or past
// the record's 12) are 0.
SizeArray GradeQualities(int w, int h, const SizeTable& sizes);

}  // namespace brimvale
