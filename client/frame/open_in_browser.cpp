#include "client/frame/open_in_browser.h"

#include <utility>

namespace brimvale {
namespace {
UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}
}  // namespace

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(CurrentOpener(), std::move(opener)); }

void OpenInBrowser(const std::string& address) {
  if (address == "none") return;
  if (auto& opener = CurrentOpener()) opener(address);
}

}  // namespace brimvale
