#pragma once
// The opener that hands web addresses to the desktop's browser.
#include "client/frame/open_in_browser.h"

namespace brimvale {

// Hands http and https addresses to the desktop; refuses everything else (no local files or
// other programs' handlers), as texts from the network may name them.
UrlOpener DesktopUrlOpener();

}  // namespace brimvale
