/*
 * Builds the price page's address by cutting trailing slashes from the service URL and appending
 * kPriceInfoPath, and opens it in the browser.
 */
#include "client/order/ui/price_page.h"

#include "client/frame/open_in_browser.h"
#include "client/service/document_paths.h"

namespace brimvale {

std::string PricePageUrl(const std::string& serviceUrl) {
  std::string base = serviceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kPriceInfoPath;
}

void OpenPricePage(const std::string& serviceUrl) { OpenInBrowser(PricePageUrl(serviceUrl)); }

}  // namespace brimvale
