#pragma once
// Opening an address in the user's web browser. The window layer makes the opener that hands
// the address to the desktop and passes it to what needs one. Never a shell command line.
#include <functional>
#include <string>

namespace brimvale {

// Opens the address; returns false when the desktop could not open it.
using UrlOpener = std::function<bool(const std::string& address)>;

// "none" (exactly) opens nothing; every other text, the empty one included, is handed to
// the opener (none: nothing opens). False when a page was to open and did not; the caller
// decides whether the user must hear of it.
bool OpenInBrowser(const UrlOpener& opener, const std::string& address);

// True for an http or https address (scheme in any letter case). The desktop opener hands
// only such addresses on: texts from the network must not start local files or other
// programs' address handlers.
bool IsWebAddress(const std::string& address);

}  // namespace brimvale
