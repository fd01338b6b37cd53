#pragma once
// Where the client lives. In a folder of its own (a portable copy, the one `make run` uses)
// the client sits beside the launcher, which keeps that folder up to date as the version
// document says. Installed under a prefix, the launcher sits in PREFIX/bin and the client in
// the private folder PREFIX/lib/brimvale; both belong to the package manager, which brings
// their updates, so the launcher starts the installed client as it is.
#include <string>

namespace brimvale {

constexpr const char* kClientProgramName = "Brimvale";
// The client's folder relative to the launcher's once installed (the install rules put
// them there).
constexpr const char* kInstalledClientFolder = "../lib/brimvale/";

struct ClientLocation {
  bool Installed = false;     // the launcher runs from an installed prefix
  std::string ClientProgram;  // Installed: the client program, else empty
};

// `launcherFolder` ends in "/". Installed when the installed client's folder beside it holds
// the client as an executable file.
ClientLocation LocateClient(const std::string& launcherFolder);

}  // namespace brimvale
