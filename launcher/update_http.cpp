/*
 * Builds the launcher's three kinds of request and sends them through one shared helper. Each
 * public call sets what differs, such as the address, method, body target, size cap and deadline,
 * and Perform then adds the settings common to all before it blocks in PerformHttp. The file
 * deadline is worked out separately and reaches HttpGetToFile as an argument.
 */
#include "launcher/update_http.h"

#include <algorithm>
#include <climits>

namespace brimvale {
namespace {

HttpResponse Perform(HttpRequest request, const HttpTimeouts& timeouts,
                     const ReceiveProgress& progress, const CancelToken& cancel) {
  request.UserAgent = "BrimvaleLauncher";
  request.Limits.ConnectSeconds = timeouts.connectSeconds;
  request.Limits.StallSeconds = timeouts.stallSeconds;
  request.Cancel = cancel;
  // The lambda keeps a reference to the caller's function, which holds because PerformHttp returns
  // before Perform does. An empty function is not wrapped, since calling one would throw.
  if (progress) request.Progress = [&progress](const HttpProgress& p) { progress(p.Received); };
  return PerformHttp(request);
}

}  // namespace

int FileDeadlineSeconds(std::uint64_t size, const HttpTimeouts& timeouts) {
  const std::uint64_t rate = static_cast<std::uint64_t>(kSlowestTransferRate);
  // Rounds the transfer time up: with a document deadline of 30, a file of 1,000,000 bytes gets 30
  // + 62 = 92 seconds. The floor of 1 keeps the result positive even for an empty file.
  const std::uint64_t seconds =
      static_cast<std::uint64_t>(std::max(timeouts.documentDeadlineSeconds, 1)) +
      (size + rate - 1) / rate;
  // A very large size is clamped here, since the result is an int.
  return seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

HttpResponse HttpGetText(const std::string& url, const HttpTimeouts& timeouts,
                         const ReceiveProgress& progress, std::size_t maxBytes,
                         const CancelToken& cancel) {
  HttpRequest request;
  request.Url = url;
  request.Limits.MaxBodyBytes = maxBytes;
  request.Limits.DeadlineSeconds = timeouts.documentDeadlineSeconds;
  return Perform(std::move(request), timeouts, progress, cancel);
}

HttpResponse HttpHead(const std::string& url, const HttpTimeouts& timeouts,
                      const ReceiveProgress& progress, const CancelToken& cancel) {
  HttpRequest request;
  request.Method = HttpMethod::Head;
  request.Url = url;
  request.Limits.DeadlineSeconds = timeouts.documentDeadlineSeconds;
  return Perform(std::move(request), timeouts, progress, cancel);
}

HttpResponse HttpGetToFile(const std::string& url, int fd, const HttpTimeouts& timeouts,
                           const ReceiveProgress& progress, std::uint64_t maxBytes,
                           int deadlineSeconds, const CancelToken& cancel) {
  HttpRequest request;
  request.Url = url;
  request.BodyFd = fd;
  // 0 is "no limit" to the client; for an empty file one byte gets through and fails the
  // size check after the transfer.
  request.Limits.MaxBodyBytes = static_cast<std::size_t>(std::max<std::uint64_t>(maxBytes, 1));
  request.Limits.DeadlineSeconds = deadlineSeconds;
  return Perform(std::move(request), timeouts, progress, cancel);
}

}  // namespace brimvale
