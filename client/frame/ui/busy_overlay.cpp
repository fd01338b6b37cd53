#include "client/frame/ui/busy_overlay.h"

#include <QTimer>

#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_wait.h"

namespace brimvale {

BusyOverlay::BusyOverlay(QWidget* mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow), dimmer_(new TTDisable(mainWindow)) {
  setObjectName(QStringLiteral("busyOverlay"));
}

void BusyOverlay::ShowDimmer() {
  if (dimmer_ && mainWindow_) dimmer_->CoverWindow(mainWindow_);
}

void BusyOverlay::HideDimmer() {
  if (dimmer_) dimmer_->hide();
}

void BusyOverlay::Show() {
  if (!wait_) wait_ = new TTWAIT(mainWindow_);
  ShowDimmer();
  wait_->CentreOnOwner();
  wait_->show();
  wait_->raise();
}

void BusyOverlay::Hide() {
  if (wait_) wait_->hide();
  HideDimmer();
}

void BusyOverlay::RunBusy(std::function<void()> work) {
  Show();
  // The shown windows paint on this turn; the work follows on the next one.
  QTimer::singleShot(0, this, [this, work = std::move(work)] {
    work();
    Hide();
  });
}

TTDisable* BusyOverlay::Dimmer() const { return dimmer_; }

QWidget* BusyOverlay::WaitWindow() const { return wait_; }

}  // namespace brimvale
