#include "client/frame/ui/startup_windows.h"

#include <QDesktopServices>
#include <QUrl>

#include "client/frame/open_in_browser.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_navi.h"
#include "client/service/ui/web_window.h"

namespace brimvale {
namespace {

void InstallDesktopOpener() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Only when nobody (a test) has put an opener in place already.
  UrlOpener previous = SetUrlOpener([](const std::string& address) {
    if (!IsWebAddress(address)) return false;  // no local files or other programs' handlers
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  });
  if (previous) SetUrlOpener(std::move(previous));
}

}  // namespace

StartupWindows CreateStartupWindows(TTExplore::Options options) {
  InstallDesktopOpener();
  StartupWindows w;
  w.main = new TTExplore(std::move(options));
  w.navi = new TTNavi(w.main);
  w.main->SetNavigator(w.navi);
  InstallServicePages(w.main, &OpenInBrowser);  // web windows, the ticker's clicks
  w.dimmer = new TTDisable(w.main);
  InstallBusyOverlay(w.main, w.dimmer);
  CreateWaitWindow(w.main);  // hidden until ShowBusy, which makes a new one after a close
  w.main->Session().Env().StartupDone = true;
  return w;
}

}  // namespace brimvale
