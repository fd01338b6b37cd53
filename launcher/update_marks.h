#pragma once
// Which positions of the version document are to be downloaded.
#include <string>
#include <vector>

#include "launcher/version_document.h"

namespace brimvale {

// True ("D") for every non-empty entry whose file is missing from the launcher's folder or
// whose version text differs from the one verinfo.ini records (any difference counts).
std::vector<bool> MarkUpdates(const UpdateLists& lists, const std::string& launcherFolder);

}  // namespace brimvale
