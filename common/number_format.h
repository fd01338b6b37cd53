#pragma once
// Numbers shown to the user: "#,##0" and "#,##0.0".
#include <cstdint>
#include <string>

namespace brimvale {

// "#,##0": 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatCount(std::int64_t value);
// "#,##0.0": one decimal, halves away from zero on the decimal value (0.05 -> "0.1",
// 1234.25 -> "1,234.3"); megabytes and the like.
std::string FormatOneDecimal(double value);

}  // namespace brimvale
