#pragma once
// Temporary files a killed launcher leaves behind: ".NAME.download-XXXXXXXX" beside an
// update file, and "verinfo.ini.tmp-XXXXXX" / "verinfo.serial.tmp-XXXXXX" /
// "verinfo.pending.tmp-XXXXXX" beside those files. Only regular files of exactly these
// forms go; links are never followed. The downloads a pending install (verinfo.pending) names
// are never swept: they are that install's, waiting for it to be finished.
#include <string>
#include <string_view>

#include "launcher/update_paths.h"

namespace brimvale {

bool IsDownloadLeftover(std::string_view fileName);  // any NAME
bool IsDownloadLeftoverOf(std::string_view fileName, std::string_view name);
bool IsRecordLeftover(std::string_view fileName);

// The launcher's folder itself: every kind above.
void SweepLauncherFolder(const std::string& launcherFolder);
// The folder of one entry below it (only when it exists as a plain folder): that entry's.
void SweepEntryFolder(const std::string& launcherFolder, const EntryParts& parts);

}  // namespace brimvale
