/*
 * Copies six fields of the shared settings into the launcher's own struct; the warnings go along
 * unprinted, for the caller to show.
 */
#include "launcher/launcher_settings.h"

#include "common/settings.h"

namespace brimvale {

LauncherSettings ReadLauncherSettings() {
  Settings s = ReadSettings();
  LauncherSettings out;
  out.ServiceUrl = s.ServiceUrl;
  out.UpdateKey = s.UpdateKey;
  out.ConnectTimeoutSeconds = s.ConnectTimeoutSeconds;
  out.StallTimeoutSeconds = s.StallTimeoutSeconds;
  out.DocumentDeadlineSeconds = s.DocumentDeadlineSeconds;
  out.Warnings = s.Warnings;
  return out;
}

}  // namespace brimvale
