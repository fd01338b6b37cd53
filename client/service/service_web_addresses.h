#pragma once
// The addresses whose hosts the web windows may show: the service's own, and those its
// documents name (the pop-up notice, the notices, the guide pages).
#include <string>
#include <vector>

#include "client/service/guide_info.h"
#include "client/service/notice_info.h"
#include "client/service/service_endpoint.h"

namespace brimvale {

// The service and home addresses, then the pop-up, notice and guide addresses, in that
// order; empty ones and the notices' "none" are left out.
std::vector<std::string> ServiceWebAddresses(const ServiceEndpoint& endpoint,
                                             const GuideMenu& guide, const NoticeInfo& notices);

}  // namespace brimvale
