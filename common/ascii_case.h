#pragma once
// Comparisons of names that ignore the case of ASCII letters only (file names are bytes).
#include <string_view>

namespace brimvale {

// True when text ends in tail, letters compared without their case ("IMG.JPG", ".jpg").
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view tail);

}  // namespace brimvale
