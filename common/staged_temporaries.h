#pragma once
// The short temporary files (".brimvale-tmp-XXXXXX") a save makes beside a user's file. A run
// killed halfway leaves one behind; the next save into that folder removes it. A writer holds
// a lock on its temporary file for as long as it writes (the kernel drops the lock when the
// process ends), so a file nobody holds is one whose run has ended, and one still held is
// never touched.
#include <string>
#include <string_view>

namespace brimvale {

inline constexpr std::string_view kShortTemporaryPrefix = ".brimvale-tmp-";

// Creates folder + "/.brimvale-tmp-XXXXXX" and locks it; the open descriptor, or -1 with errno
// set. path receives the name made.
int CreateLockedTemporary(const std::string& folder, std::string& path);

// Removes the short temporary files in folder that no running writer holds.
void RemoveEndedTemporaries(const std::string& folder);

}  // namespace brimvale
