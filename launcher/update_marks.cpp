/*
 * Sets one flag per document position from a disk test and a text comparison of versions.
 */
#include "launcher/update_marks.h"

#include <sys/stat.h>

#include "launcher/verinfo_file.h"

namespace brimvale {

std::vector<bool> MarkUpdates(const UpdateLists& lists, const std::string& launcherFolder) {
  std::vector<bool> marks(lists.UpdateFiles.size(), false);
  for (std::size_t n = 0; n < marks.size(); ++n) {
    const std::string& entry = lists.UpdateFiles[n];
    if (entry.empty()) continue;
    struct stat st {};
    // Folder and entry are joined as they are, so launcherFolder must end in a slash.
    if (::stat((launcherFolder + entry).c_str(), &st) != 0) marks[n] = true;
    if (ReadInstalledVersion(launcherFolder, n) != lists.UpdateVersions[n]) marks[n] = true;
  }
  return marks;
}

}  // namespace brimvale
