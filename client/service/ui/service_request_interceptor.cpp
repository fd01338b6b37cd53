/*
 * Blocks a request when the shared ServiceWebRules refuse its URL; an address trusted later counts
 * from the next request on, because the rules are shared.
 */
#include "client/service/ui/service_request_interceptor.h"

#include <utility>

namespace brimvale {

ServiceRequestInterceptor::ServiceRequestInterceptor(std::shared_ptr<ServiceWebRules> rules,
                                                     QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), rules_(std::move(rules)) {}

void ServiceRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!rules_->AllowsRequest(info.requestUrl())) info.block(true);
}

}  // namespace brimvale
