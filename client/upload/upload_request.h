#pragma once
// One upload request: a multipart/form-data POST of the text fields (CP949, no content type)
// and the two files streamed from disk, on a connection of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "client/upload/upload_request_fields.h"
#include "common/cancel_token.h"
#include "common/http_client.h"

namespace brimvale {

struct UploadTimeouts {
  int ConnectSeconds = 10;
  // A request that moves no byte either way for this long fails like a network error.
  int StallSeconds = 60;
};

// Only the exact answer "ok" (to a request answered with a success status) counts as
// accepted. Any other answer, a status outside 2xx, no connection, a lost connection, a stall
// or an unreadable file is a failure that a retry may mend; a cancel is none.
bool UploadAccepted(const HttpResponse& answer);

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
// window); Body holds the first 64 KB of the answer. Never throws for network or file
// trouble: those end not Ok() with Error set. A cancel through `cancel` aborts the request at
// once and closes its connection.
HttpResponse PostUploadRequest(const std::string& url, const UploadRequestFields& fields,
                               const UploadTimeouts& timeouts, const CancelToken& cancel,
                               const UploadSentReport& onSent = {});

}  // namespace brimvale
