#pragma once
// The order a folder lists in: by name, letter case ignored, a run of digits compared as the
// number it is ("IMG_2" before "IMG_10", "copy_4" before "copy_10"). Names equal by that rule
// keep one fixed order by their bytes, so a folder lists the same way every time.
#include <string_view>

namespace brimvale {

// Negative, zero or positive as a comes before, equals or comes after b.
int CompareNames(std::string_view a, std::string_view b);
inline bool NameOrderLess(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }

}  // namespace brimvale
