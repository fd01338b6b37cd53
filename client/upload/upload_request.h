#pragma once
// One upload request: a multipart/form-data POST of the ten text fields (CP949,
// no content type) and the two files streamed from disk, on a connection of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "client/upload/upload_request_fields.h"
#include "common/cancel_token.h"

namespace brimvale {

struct UploadTimeouts {
  int ConnectSeconds = 10;
  // A request that moves no byte either way for this long fails like a network error.
  int StallSeconds = 60;
};

enum class UploadOutcome {
  Answered,  // the service answered with a success status; see Answer
  Failed,    // no connection, connection lost, a status outside 2xx, a stall, unreadable file
  Canceled,  // stopped through the cancel token
};

struct UploadAttempt {
  UploadOutcome Outcome = UploadOutcome::Failed;
  std::string Answer;          // the response body (its first 64 KB) when Answered
  long Status = 0;             // HTTP status, 0 when none came
  std::string Error;           // why it failed, UTF-8
  std::int64_t BytesSent = 0;  // request bytes written, framing included
  std::string PhotoPath;       // the file sent as the photo (its reduced copy when one was made)

  // Only the exact answer "ok" counts as accepted.
  bool Accepted() const { return Outcome == UploadOutcome::Answered && Answer == "ok"; }
};

// The text as the service reads it: CP949, each character CP949 cannot hold as "?".
std::string Cp949ForRequest(const std::string& utf8);

// How far the request is: bytes of it the service has taken (written and out of this side's
// socket; framing and thumbnail included) of the request's size (-1 while unknown).
struct UploadTransfer {
  std::int64_t Taken = 0;
  std::int64_t Total = -1;
};
// Called on the request's thread whenever it moves.
using UploadSentReport = std::function<void(const UploadTransfer& transfer)>;

// Posts the request to url and waits for its end, on the calling thread (a worker for a
// window). Never throws for network or file trouble: those end as Failed with Error set. A
// cancel through `cancel` aborts the request at once and closes its connection.
UploadAttempt PostUploadRequest(const std::string& url, const UploadRequestFields& fields,
                                const UploadTimeouts& timeouts, const CancelToken& cancel,
                                const UploadSentReport& onSent = {});

}  // namespace brimvale
