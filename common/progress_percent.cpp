#include "common/progress_percent.h"

#include <algorithm>

#include "common/number_format.h"

namespace brimvale {

int ProgressPercent(std::int64_t done, std::int64_t total) {
  if (done <= 0) return 0;
  if (total <= 0 || done >= total) return 100;
  // In integers, so that large files do not lose the last step to doubles; the numerator
  // cannot overflow for any file a disk holds.
  return static_cast<int>(std::clamp<std::int64_t>((done * 100 + total - 1) / total, 0, 100));
}

std::string MegabytesOf(std::int64_t done, std::int64_t total) {
  constexpr double kMegabyte = 1048576.0;
  return FormatOneDecimal(static_cast<double>(done) / kMegabyte) + "MB/" +
         FormatOneDecimal(static_cast<double>(total) / kMegabyte) + "MB";
}

}  // namespace brimvale
