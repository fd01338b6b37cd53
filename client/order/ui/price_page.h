#pragma once
// The price button's page. Every way of opening it goes through here, so the embedded web
// window can take it over in one place.
#include <string>

namespace brimvale {

// The price page's address on the service host (scheme, host and port, no trailing "/").
std::string PricePageUrl(const std::string& serviceUrl);
// Opens the price page in the system browser.
void OpenPricePage(const std::string& serviceUrl);

}  // namespace brimvale
