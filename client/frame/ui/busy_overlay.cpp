#include "client/frame/ui/busy_overlay.h"

#include <QApplication>
#include <QTimer>

#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_wait.h"

namespace brimvale {
namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

// The widget an event is meant for: the object itself, or the widget that owns a shortcut
// or an action.
const QWidget* TargetWidget(const QObject* object) {
  for (; object != nullptr; object = object->parent())
    if (object->isWidgetType()) return static_cast<const QWidget*>(object);
  return nullptr;
}

}  // namespace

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
  keyboardInMain_ = keyboardInMain_ || (mainWindow_ && mainWindow_->isActiveWindow());
  if (!wait_) wait_ = new TTWAIT(mainWindow_);
  ShowDimmer();
  wait_->CentreOnOwner();
  wait_->show();
  wait_->raise();
  BlockInput();
}

void BusyOverlay::Hide() {
  // A platform that activates the wait picture all the same (not showing it activated is only
  // a hint) would leave no window with the keyboard: it goes back to the main window.
  const bool waitHasKeyboard = wait_ && QApplication::activeWindow() == wait_;
  if (wait_) wait_->hide();
  HideDimmer();
  UnblockInput();
  if ((keyboardInMain_ || waitHasKeyboard) && mainWindow_) mainWindow_->activateWindow();
  keyboardInMain_ = false;
}

void BusyOverlay::BlockInput() {
  if (blocking_) return;
  blocking_ = true;
  // Application-wide: key events reach the focused control, not the window.
  qApp->installEventFilter(this);
}

void BusyOverlay::UnblockInput() {
  if (!blocking_) return;
  blocking_ = false;
  qApp->removeEventFilter(this);
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (!blocking_ || !mainWindow_ || !IsUserInput(event->type())) return false;
  const QWidget* target = TargetWidget(watched);
  // Dialogs and message boxes are windows of their own and keep their input.
  if (target == nullptr || target->window() != mainWindow_) return false;
  // An accepted override keeps the key from being tried as a shortcut; the key itself then
  // comes here and is dropped. A drag is refused.
  const QEvent::Type type = event->type();
  event->setAccepted(type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop);
  return true;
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
