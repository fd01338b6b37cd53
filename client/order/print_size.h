#pragma once
// One row of the print-size table; row i goes with element i of a PhotoItem's size arrays.
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

struct PrintSize {
  std::string SizeName;  // UTF-8 for display; CP949 again when sent
  std::int32_t ExtraValue = 0;
  std::int32_t UnitPrice = 0;
  double LongSideCm = 0;
  std::int32_t LongSide100 = 0;
  double ShortSideCm = 0;
  std::int32_t ShortSide100 = 0;
  std::int32_t MinWidth = 0;
  std::int32_t MinHeight = 0;
};

using SizeTable = std::vector<PrintSize>;  // at most 12 rows

}  // namespace brimvale
