#pragma once
// The service endpoint as the program's settings give it.
#include "client/service/service_endpoint.h"
#include "common/settings.h"

namespace brimvale {

inline ServiceEndpoint EndpointFromSettings(const Settings& settings) {
  ServiceEndpoint endpoint;
  endpoint.ServiceUrl = settings.ServiceUrl;
  endpoint.HomeUrl = settings.HomeUrl;
  endpoint.ConnectTimeoutSeconds = settings.ConnectTimeoutSeconds;
  endpoint.StallTimeoutSeconds = settings.StallTimeoutSeconds;
  endpoint.DocumentDeadlineSeconds = settings.DocumentDeadlineSeconds;
  return endpoint;
}

}  // namespace brimvale
