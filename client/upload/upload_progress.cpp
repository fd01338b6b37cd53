/*
 * Turns byte counts into the percentages and texts of the upload bars. ComputeTransferProgress
 * scales the request's progress to the photo's size before adding it to the finished photos,
 * ComputeUploadProgress adds the raw count, and FinalUploadProgress sets the closing state. The
 * functions keep no state between calls.
 */
#include "client/upload/upload_progress.h"

#include <algorithm>

namespace brimvale {

UploadProgress ComputeUploadProgress(std::int64_t sentBytes, std::int64_t count,
                                     std::int64_t currentSize, std::int64_t grandTotal) {
  UploadProgress p;
  p.TotalPercent = ProgressPercent(sentBytes + count, grandTotal);
  p.PhotoPercent = ProgressPercent(count, currentSize);
  p.TotalText = MegabytesOf(sentBytes + count, grandTotal);
  p.PhotoText = MegabytesOf(count, currentSize);
  return p;
}

namespace {

int PercentDown(std::int64_t x, std::int64_t total) {
  // Avoids dividing by zero: with no total, anything counted shows as 100 and nothing as 0.
  if (total <= 0) return x > 0 ? 100 : 0;
  // Integer division drops the fraction, so 999 of 1000 gives 99, not 100.
  return static_cast<int>(std::clamp<std::int64_t>(x * 100 / total, 0, 100));
}

}  // namespace

UploadProgress ComputeTransferProgress(std::int64_t sentBytes, std::int64_t taken,
                                       std::int64_t requestTotal, std::int64_t currentSize,
                                       std::int64_t grandTotal) {
  UploadProgress p;
  taken = std::max<std::int64_t>(taken, 0);
  // The total is -1 until the request's size is known; the photo then adds nothing to either bar.
  const bool known = requestTotal > 0;
  // A whole request counts as exactly currentSize, with no rounding loss. Otherwise 500 of 2000
  // request bytes for an 8000-byte photo count as 2000, or 25 %.
  const bool whole = known && taken >= requestTotal;
  // In double: a photo of gigabytes times a request of gigabytes passes 64 bits.
  const std::int64_t part =
      !known  ? 0
      : whole ? currentSize
              : static_cast<std::int64_t>(static_cast<double>(taken) / requestTotal * currentSize);
  p.Taken = taken;
  p.Phase = whole ? UploadPhase::AwaitingAnswer : UploadPhase::Sending;
  p.PhotoPercent = known ? PercentDown(std::min(taken, requestTotal), requestTotal) : 0;
  p.TotalPercent = PercentDown(sentBytes + part, grandTotal);
  p.PhotoText = MegabytesOf(part, currentSize);
  p.TotalText = MegabytesOf(sentBytes + part, grandTotal);
  return p;
}

UploadProgress FinalUploadProgress(std::int64_t sentBytes, std::int64_t grandTotal, bool allOk) {
  UploadProgress p;
  // After a failure the total stays at the answered photos and the photo bar drops to 0.
  p.TotalPercent = allOk ? 100 : PercentDown(sentBytes, grandTotal);
  p.PhotoPercent = allOk ? 100 : 0;
  p.TotalText = MegabytesOf(allOk ? grandTotal : sentBytes, grandTotal);
  return p;
}

std::string PhotoBarText(UploadPhase phase, int secondsSinceMove, int stallSeconds) {
  const bool awaiting = phase == UploadPhase::AwaitingAnswer;
  if (secondsSinceMove >= kStallNoticeSeconds) {
    // With a stall limit of 60, three silent seconds show 57 left; past the limit it holds at 0.
    const int left = std::max(0, stallSeconds - secondsSinceMove);
    return std::string(awaiting ? "서비스의 응답을 기다리는 중" : "서비스를 기다리는 중") + " · " +
           std::to_string(left) + "초 후 중단";
  }
  return awaiting ? "서비스의 응답을 기다리는 중" : "%p%";
}

}  // namespace brimvale
