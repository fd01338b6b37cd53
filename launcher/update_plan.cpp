/*
 * Decides for each document position whether to install and under which version, weighing the
 * signed list, the marks and the version installed.
 */
#include "launcher/update_plan.h"

#include <sys/stat.h>

#include <algorithm>

#include "launcher/verinfo_file.h"
#include "launcher/version_order.h"

namespace brimvale {

std::vector<PlannedFile> PlanUpdates(const UpdateLists& lists, const std::vector<bool>& marks,
                                     const UpdateManifest* manifest,
                                     const std::string& launcherFolder) {
  std::vector<PlannedFile> plan(lists.UpdateFiles.size());
  for (std::size_t n = 0; n < plan.size(); ++n) {
    const std::string& entry = lists.UpdateFiles[n];
    if (entry.empty()) continue;
    const ManifestFile* listed = manifest ? manifest->Find(entry) : nullptr;
    const std::string installed = ReadInstalledVersion(launcherFolder, n);
    // Tested before the marks, so a newer listed version goes in even where the document marks
    // nothing.
    if (listed && IsNewerVersion(listed->version, installed)) {
      plan[n] = {true, listed->version};
    } else if (n < marks.size() && marks[n]) {
      if (listed && listed->version == installed) {
        // The signed list's version is in; a document that names another one is stale.
        struct stat st {};
        if (::stat((launcherFolder + entry).c_str(), &st) != 0) plan[n] = {true, listed->version};
      } else {
        // Reached when the manifest has no such entry, or when its version is neither newer than
        // nor equal to the installed one; the document's version is then planned.
        plan[n] = {true, lists.UpdateVersions[n]};
      }
    }
  }
  return plan;
}

bool AnyPlanned(const std::vector<PlannedFile>& plan) {
  return std::any_of(plan.begin(), plan.end(), [](const PlannedFile& f) { return f.install; });
}

}  // namespace brimvale
