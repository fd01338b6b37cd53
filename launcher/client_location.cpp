/*
 * Looks for the client program at its installed place relative to the launcher and reports its
 * path when it can be run.
 */
#include "launcher/client_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace brimvale {

ClientLocation LocateClient(const std::string& launcherFolder) {
  ClientLocation out;
  // From "/usr/bin/" this gives "/usr/lib/brimvale/Brimvale", with the ".." folded away as text.
  const std::string candidate =
      std::filesystem::path(launcherFolder + kInstalledClientFolder + kClientProgramName)
          .lexically_normal()
          .string();
  struct stat st {};
  if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ::access(candidate.c_str(), X_OK) == 0) {
    out.Installed = true;
    out.ClientProgram = candidate;
  }
  return out;
}

}  // namespace brimvale
