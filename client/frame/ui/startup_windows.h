#pragma once
// The windows the client creates at start: the main window (with its dimmer) and the
// navigator. They live until the process ends.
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

// Creates the windows and sets StartupDone; the main window is not shown yet.
StartupWindows CreateStartupWindows(TTExplore::Options options);

}  // namespace brimvale
