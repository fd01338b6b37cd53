#pragma once
// What one run installs, position by position: what the version document marks (a file
// missing or its version text changed), and besides, every file the signed manifest lists
// with a version newer than the one installed, so that a stale document cannot keep old
// files in place. Each position goes in under the version the manifest lists for it.
#include <optional>
#include <string>
#include <vector>

#include "launcher/update_manifest.h"
#include "launcher/version_document.h"

namespace brimvale {

struct PlannedFile {
  bool install = false;
  // The version recorded once it is in: the manifest's when it lists a newer one, else the
  // document's (which the manifest must then list).
  std::string version;
};

// One entry per position of `lists`. `marks` are the document's; `manifest` may be absent
// (no key to check it with), and then only the marked positions go, under the document's
// versions.
std::vector<PlannedFile> PlanUpdates(const UpdateLists& lists, const std::vector<bool>& marks,
                                     const UpdateManifest* manifest,
                                     const std::string& launcherFolder);

bool AnyPlanned(const std::vector<PlannedFile>& plan);

}  // namespace brimvale
