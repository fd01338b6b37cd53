#include "client/service/get_document.h"

#include "common/http_client.h"
#include "common/service_url.h"

namespace brimvale {

DocumentResult GetDocument(const ServiceEndpoint& endpoint, const std::string& path,
                           const CancelToken* cancel) {
  HttpRequest request;
  request.Url = JoinServiceUrl(endpoint.ServiceUrl, path);
  request.Limits.ConnectSeconds = endpoint.ConnectTimeoutSeconds;
  request.Limits.StallSeconds = endpoint.StallTimeoutSeconds;
  // A host that trickles bytes never trips the stall time-out; the deadline ends the wait.
  request.Limits.DeadlineSeconds = endpoint.DocumentDeadlineSeconds;
  request.Limits.MaxBodyBytes = kMaxDocumentBytes;
  if (cancel) request.Cancel = *cancel;
  HttpResponse response = PerformHttp(request);

  DocumentResult result;
  result.status = response.Status;
  if (response.End == HttpEnd::TooLarge) {
    result.error = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes (" +
                   request.Url + ")";
    return result;
  }
  if (!response.Ok()) {
    result.error = response.FailureText(request.Url);
    return result;
  }
  result.ok = true;
  result.body = std::move(response.Body);
  return result;
}

DocumentFetcher HttpDocumentFetcher(ServiceEndpoint endpoint, CancelToken cancel) {
  return [endpoint = std::move(endpoint), cancel](const std::string& path) {
    return GetDocument(endpoint, path, &cancel);
  };
}

}  // namespace brimvale
