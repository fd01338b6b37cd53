/*
 * Passes an address to the supplied opener, and tells web addresses from others by their scheme.
 */
#include "client/frame/open_in_browser.h"

#include <cctype>

namespace brimvale {

bool OpenInBrowser(const UrlOpener& opener, const std::string& address) {
  if (address == "none") return true;
  return opener && opener(address);
}

bool IsWebAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (address.size() <= scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

}  // namespace brimvale
