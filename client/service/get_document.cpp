#include "client/service/get_document.h"

#include "common/service_url.h"

namespace brimvale {

HttpResponse GetDocument(const ServiceEndpoint& endpoint, const std::string& path,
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
  if (response.End == HttpEnd::TooLarge)
    response.Error = "the document is larger than " + std::to_string(kMaxDocumentBytes) +
                     " bytes (" + request.Url + ")";
  if (!response.Ok()) response.Body.clear();  // an error page is no document
  return response;
}

DocumentFetcher HttpDocumentFetcher(ServiceEndpoint endpoint, CancelToken cancel) {
  return [endpoint = std::move(endpoint), cancel](const std::string& path) {
    return GetDocument(endpoint, path, &cancel);
  };
}

}  // namespace brimvale
