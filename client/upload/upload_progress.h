#pragma once
// The two bars and two texts of the upload window, from the byte counts of the run.
#include <cstdint>
#include <string>

#include "common/progress_percent.h"

namespace brimvale {

// Where the current request is: its bytes on their way, or all taken and the answer awaited.
enum class UploadPhase { Sending, AwaitingAnswer };

struct UploadProgress {
  int TotalPercent = 0;   // gtotal: (sent + count) of the grand total, 0..100
  int PhotoPercent = 0;   // gPer: count of the current photo's size, 0..100
  std::string TotalText;  // lbTotalPrograss: "1.2MB/34.5MB"
  std::string PhotoText;  // lbPerPrograss: "0.4MB/3.4MB"
  UploadPhase Phase = UploadPhase::Sending;
  std::int64_t Taken = 0;  // request bytes the service has taken: it moves while this changes
};

// sentBytes: FileSize of the photos answered so far; count: request bytes written in the
// current attempt (framing and thumbnail included, so a percentage can pass 100 before the
// bars hold it); currentSize: FileSize of the current photo.
UploadProgress ComputeUploadProgress(std::int64_t sentBytes, std::int64_t count,
                                     std::int64_t currentSize, std::int64_t grandTotal);

// The bars as the service sees the request: taken of the request's requestTotal bytes
// (framing and thumbnail included) stands for that share of the photo's currentSize, so a
// reduced copy fills the bars as evenly as the photo would. Rounded down: 100 only once the
// service has every byte, and the phase then says the answer is awaited.
UploadProgress ComputeTransferProgress(std::int64_t sentBytes, std::int64_t taken,
                                       std::int64_t requestTotal, std::int64_t currentSize,
                                       std::int64_t grandTotal);

// After the run: what the service answered, whole photos only (no 100 % after a failure).
UploadProgress FinalUploadProgress(std::int64_t sentBytes, std::int64_t grandTotal, bool allOk);

// Silence longer than this while a request runs is shown with the stall time left.
constexpr int kStallNoticeSeconds = 3;

// The text inside the photo bar: its percentage ("%p%"), waiting for the service's answer,
// or, after kStallNoticeSeconds without a byte moving, waiting with the seconds left before
// the request is given up.
std::string PhotoBarText(UploadPhase phase, int secondsSinceMove, int stallSeconds);

}  // namespace brimvale
