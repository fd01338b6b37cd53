/*
 * Creates the main window first, because the navigator is built on it and the dimmer comes from
 * its overlay; StartupDone is set last, once all three are in place.
 */
#include "client/frame/ui/startup_windows.h"

#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_navi.h"

namespace brimvale {

StartupWindows CreateStartupWindows(TTExplore::Options options) {
  StartupWindows w;
  w.main = new TTExplore(std::move(options));
  w.navi = new TTNavi(w.main);
  w.main->SetNavigator(w.navi);
  w.dimmer = w.main->Busy().Dimmer();
  w.main->Session().Env().StartupDone = true;
  return w;
}

}  // namespace brimvale
