#pragma once
// The two bars and two texts of the upload window, from the byte counts of the run.
#include <cstdint>
#include <string>

namespace brimvale {

struct UploadProgress {
  int TotalPercent = 0;   // gtotal: (sent + count) of the grand total, rounded up, 0..100
  int PhotoPercent = 0;   // gPer: count of the current photo's size, rounded up, 0..100
  std::string TotalText;  // lbTotalPrograss: "1.2MB/34.5MB"
  std::string PhotoText;  // lbPerPrograss: "0.4MB/3.4MB"
};

// sentBytes: FileSize of the photos answered so far; count: request bytes written in the
// current attempt (framing and thumbnail included, so a percentage can pass 100 before the
// bars hold it); currentSize: FileSize of the current photo.
UploadProgress ComputeUploadProgress(std::int64_t sentBytes, std::int64_t count,
                                     std::int64_t currentSize, std::int64_t grandTotal);

// x of total in percent, rounded up and held within 0..100 (100 for a total of 0 once
// anything moved).
int ProgressPercent(std::int64_t x, std::int64_t total);

// "#,##0.0" megabytes followed by "MB/" and the total the same way and "MB".
std::string MegabytesOf(std::int64_t x, std::int64_t total);

}  // namespace brimvale
