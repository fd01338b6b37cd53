#pragma once
// GET of a path on the service's web host.
#include <cstddef>
#include <functional>
#include <string>

#include "client/service/service_endpoint.h"
#include "common/cancel_token.h"
#include "common/http_client.h"

namespace brimvale {

// A service document larger than this is a failure (the real ones are a few kilobytes).
constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;

// One GET of endpoint.ServiceUrl + path on a fresh connection: no cookies, no kept connection,
// no headers of our own. Network errors, time-outs (the endpoint's stall time and document
// deadline), a body over kMaxDocumentBytes and every status outside 2xx are failures, and so
// is a cancel through `cancel`, which ends the transfer at once. Body holds the CP949 bytes
// as the host sent them when Ok(), nothing otherwise.
HttpResponse GetDocument(const ServiceEndpoint& endpoint, const std::string& path,
                         const CancelToken* cancel = nullptr);

// How the document functions reach the host; tests and the command-line mode may put
// something else in its place.
using DocumentFetcher = std::function<HttpResponse(const std::string& path)>;

DocumentFetcher HttpDocumentFetcher(ServiceEndpoint endpoint, CancelToken cancel = {});

}  // namespace brimvale
