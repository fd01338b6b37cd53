#pragma once
// The four windows the client creates at start, in their order: the main window, the
// navigator, the dimmer and the wait window. They live until the process ends (the wait
// window is made again after it was closed).
#include <QPointer>

#include "client/frame/ui/tt_explore.h"

namespace brimvale {

class TTDisable;
class TTNavi;

struct StartupWindows {
  QPointer<TTExplore> main;
  QPointer<TTNavi> navi;
  QPointer<TTDisable> dimmer;
};

// Creates the windows, hands the overlay its windows and sets StartupDone; the main window
// is not shown yet.
StartupWindows CreateStartupWindows(TTExplore::Options options);

}  // namespace brimvale
