#include "client/frame/ui/busy_overlay.h"

#include <QCoreApplication>
#include <QPointer>

#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_wait.h"

namespace brimvale {
namespace {

struct Overlay {
  QPointer<QWidget> mainWindow;
  QPointer<TTDisable> dimmer;
  QPointer<TTWAIT> wait;  // cleared by Qt when the window is destroyed
};

Overlay& State() {
  static Overlay overlay;
  return overlay;
}

}  // namespace

void InstallBusyOverlay(QWidget* mainWindow, TTDisable* dimmer) {
  State().mainWindow = mainWindow;
  State().dimmer = dimmer;
}

void ShowDimmer() {
  Overlay& s = State();
  if (s.dimmer && s.mainWindow) s.dimmer->CoverWindow(s.mainWindow);
}

void HideDimmer() {
  if (State().dimmer) State().dimmer->hide();
}

void CreateWaitWindow(QWidget* owner) {
  if (!State().wait) State().wait = new TTWAIT(owner);
}

void ShowBusy(QWidget* owner) {
  Overlay& s = State();
  CreateWaitWindow(owner);
  ShowDimmer();
  s.wait->CentreOnOwner();
  s.wait->show();
  s.wait->raise();
  QCoreApplication::processEvents();  // both appear before the work starts
}

void HideBusy() {
  Overlay& s = State();
  if (s.wait) s.wait->hide();
  HideDimmer();
  QCoreApplication::processEvents();
}

QWidget* CurrentWaitWindow() { return State().wait; }

}  // namespace brimvale
