#pragma once
// The launcher's HTTP requests through the common client: a fresh connection each, no
// redirects followed, the connect and stall time-outs of the settings. Every status outside
// 2xx is a failure. Each call blocks its thread: the window runs them on a worker.
//
// Besides the stall time-out every transfer has a whole-transfer deadline: the document
// deadline for the texts and the HEAD requests, and for a file of N bytes the document
// deadline plus N / kSlowestTransferRate seconds, so a host that trickles bytes cannot hold
// the launcher however it paces them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/cancel_token.h"
#include "common/http_client.h"

namespace brimvale {

struct HttpTimeouts {
  int connectSeconds = 10;
  int stallSeconds = 60;  // a transfer that moves no byte for this long fails
  int documentDeadlineSeconds = 30;
};

// Bytes a second below which a file transfer runs out of time.
constexpr std::int64_t kSlowestTransferRate = 16 * 1024;

// The deadline of a file of `size` bytes, in seconds.
int FileDeadlineSeconds(std::uint64_t size, const HttpTimeouts& timeouts);

// Called on the request's thread as body bytes arrive, with the count received so far.
using ReceiveProgress = std::function<void(std::int64_t received)>;

// GET into a text; a body longer than maxBytes is a failure.
HttpResponse HttpGetText(const std::string& url, const HttpTimeouts& timeouts,
                         const ReceiveProgress& progress, std::size_t maxBytes,
                         const CancelToken& cancel = {});

// HEAD; the header lines are in the answer.
HttpResponse HttpHead(const std::string& url, const HttpTimeouts& timeouts,
                      const ReceiveProgress& progress, const CancelToken& cancel = {});

// GET with the body written to the open file descriptor fd; the transfer ends as soon as
// the body passes maxBytes (a failure), or at the deadline.
HttpResponse HttpGetToFile(const std::string& url, int fd, const HttpTimeouts& timeouts,
                           const ReceiveProgress& progress, std::uint64_t maxBytes,
                           int deadlineSeconds, const CancelToken& cancel = {});

}  // namespace brimvale
