#include "launcher/update_http.h"

#include "common/http_client.h"

namespace brimvale {
namespace {

HttpAnswer Perform(HttpRequest request, const HttpTimeouts& timeouts,
                   const ReceiveProgress& progress, const CancelToken& cancel) {
  request.UserAgent = "BrimvaleLauncher";
  request.Limits.ConnectSeconds = timeouts.connectSeconds;
  request.Limits.StallSeconds = timeouts.stallSeconds;
  request.Cancel = cancel;
  if (progress) request.Progress = [&progress](const HttpProgress& p) { progress(p.Received); };
  HttpResponse response = PerformHttp(request);
  HttpAnswer answer;
  answer.status = response.Status;
  answer.headers = std::move(response.Headers);
  answer.writeErrno = response.WriteErrno;
  if (!response.Ok()) {
    answer.error = response.FailureText(request.Url);
    return answer;
  }
  answer.ok = true;
  answer.body = std::move(response.Body);
  return answer;
}

}  // namespace

HttpAnswer HttpGetText(const std::string& url, const HttpTimeouts& timeouts,
                       const ReceiveProgress& progress, std::size_t maxBytes,
                       const CancelToken& cancel) {
  HttpRequest request;
  request.Url = url;
  request.Limits.MaxBodyBytes = maxBytes;
  return Perform(std::move(request), timeouts, progress, cancel);
}

HttpAnswer HttpHead(const std::string& url, const HttpTimeouts& timeouts,
                    const ReceiveProgress& progress, const CancelToken& cancel) {
  HttpRequest request;
  request.Method = HttpMethod::Head;
  request.Url = url;
  return Perform(std::move(request), timeouts, progress, cancel);
}

HttpAnswer HttpGetToFile(const std::string& url, int fd, const HttpTimeouts& timeouts,
                         const ReceiveProgress& progress, const CancelToken& cancel) {
  HttpRequest request;
  request.Url = url;
  request.BodyFd = fd;
  return Perform(std::move(request), timeouts, progress, cancel);
}

}  // namespace brimvale
