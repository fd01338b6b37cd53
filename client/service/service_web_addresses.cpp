/*
 * Collects the addresses into one flat list, without removing duplicates.
 */
#include "client/service/service_web_addresses.h"

namespace brimvale {

std::vector<std::string> ServiceWebAddresses(const ServiceEndpoint& endpoint,
                                             const GuideMenu& guide, const NoticeInfo& notices) {
  // With no HomeUrl set, the second entry is the root of the service itself.
  std::vector<std::string> addresses = {endpoint.ServiceUrl, endpoint.EffectiveHomeUrl()};
  auto add = [&addresses](const std::string& address) {
    // The comparison is exact, so "None" would be kept as an address.
    if (!address.empty() && address != "none") addresses.push_back(address);
  };
  add(notices.PopupUrl);
  for (const std::string& url : notices.NoticeUrls) add(url);
  for (const std::string& url : guide.GuideUrls) add(url);
  return addresses;
}

}  // namespace brimvale
