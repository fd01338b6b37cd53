#include "client/upload/upload_progress.h"

#include <algorithm>

#include "common/number_format.h"

namespace brimvale {

int ProgressPercent(std::int64_t x, std::int64_t total) {
  if (x <= 0) return 0;
  if (total <= 0) return 100;
  // Rounded up; the numerator cannot overflow for any file a disk holds.
  const std::int64_t p = (x * 100 + total - 1) / total;
  return static_cast<int>(std::clamp<std::int64_t>(p, 0, 100));
}

std::string MegabytesOf(std::int64_t x, std::int64_t total) {
  constexpr double kMegabyte = 1048576.0;
  return FormatOneDecimal(static_cast<double>(x) / kMegabyte) + "MB/" +
         FormatOneDecimal(static_cast<double>(total) / kMegabyte) + "MB";
}

UploadProgress ComputeUploadProgress(std::int64_t sentBytes, std::int64_t count,
                                     std::int64_t currentSize, std::int64_t grandTotal) {
  UploadProgress p;
  p.TotalPercent = ProgressPercent(sentBytes + count, grandTotal);
  p.PhotoPercent = ProgressPercent(count, currentSize);
  p.TotalText = MegabytesOf(sentBytes + count, grandTotal);
  p.PhotoText = MegabytesOf(count, currentSize);
  return p;
}

}  // namespace brimvale
