#pragma once
// What the launcher takes from the program's settings (environment variables, read in one
// place with the client's).
#include <string>
#include <vector>

namespace brimvale {

struct LauncherSettings {
  std::string ServiceUrl;  // scheme, host and port, no trailing "/"
  std::string UpdateKey;   // base64 Ed25519 public key; empty: none set
  int ConnectTimeoutSeconds = 10;
  int StallTimeoutSeconds = 60;
  int DocumentDeadlineSeconds = 30;
  std::vector<std::string> Warnings;
};

LauncherSettings ReadLauncherSettings();

}  // namespace brimvale
