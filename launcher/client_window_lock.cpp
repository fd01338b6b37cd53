/*
 * Looks up the main window's lock afresh on each call, caching nothing.
 */
#include "launcher/client_window_lock.h"

#include "common/instance_lock.h"

namespace brimvale {

bool IsClientWindowOpen() { return IsLockHeld(kMainWindowLockName); }

}  // namespace brimvale
