#pragma once
// Where the service's web host is and how long a request may wait on it.
#include <string>

#include "common/service_url.h"

namespace brimvale {

struct ServiceEndpoint {
  std::string ServiceUrl = "http://127.0.0.1:8790";  // scheme, host and port
  std::string HomeUrl;                               // empty: ServiceUrl + "/"
  int ConnectTimeoutSeconds = 10;
  // A transfer that moves no byte for this long fails (a stalled host must not freeze
  // start-up: the documents then fall back to their built-in forms).
  int StallTimeoutSeconds = 60;
  // A document fetch ends in failure after this long in all, however the bytes trickle in
  // (0: no limit).
  int DocumentDeadlineSeconds = 30;

  std::string EffectiveHomeUrl() const {
    return HomeUrl.empty() ? JoinServiceUrl(ServiceUrl, "/") : HomeUrl;
  }
};

}  // namespace brimvale
