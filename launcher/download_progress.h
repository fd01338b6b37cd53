#pragma once
// The size a HEAD answer announces, and the progress texts of the download bar.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/progress_percent.h"

namespace brimvale {

struct ContentLength {
  bool ok = true;         // false: the value is not a whole number
  std::int64_t size = 0;  // 0: unknown (no such line)
};

// The first header line containing "Content-Length:" (case-sensitive); the text after it,
// leading and trailing blanks allowed, must be a whole number of digits.
ContentLength ReadContentLength(std::string_view headerLines);

// "%  1.2MB/3.4MB": the text the bar shows after its percentage.
std::string ProgressText(std::int64_t received, std::int64_t total);

}  // namespace brimvale
