#pragma once
// The busy overlay of the main window: the dimmer alone around modal dialogs, the dimmer
// with the wait picture around long work. Nothing here runs a nested event loop: long work
// starts on a later turn of the loop, once the overlay has had its chance to paint. While
// the wait picture is up the window takes no input, keyboard included: the dimmer only
// stops the mouse, and a key would still reach the focused control under it.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace brimvale {

class TTDisable;
class TTWAIT;

class BusyOverlay : public QObject {
  Q_OBJECT

 public:
  // The dimmer is made inside mainWindow at once; the wait window when first needed.
  explicit BusyOverlay(QWidget* mainWindow);

  void ShowDimmer();
  void HideDimmer();
  // The dimmer and the wait picture, and the block on input.
  void Show();
  void Hide();
  // The block on input alone (before the window is shown); Hide lifts it.
  void BlockInput();
  bool InputBlocked() const { return blocking_; }
  // Shows the overlay, runs work on the next turn of the event loop and hides it after.
  // Nothing runs when the main window is gone by then.
  void RunBusy(std::function<void()> work);

  TTDisable* Dimmer() const;
  // The wait window while it exists (it is destroyed when closed; Show makes another).
  QWidget* WaitWindow() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UnblockInput();

  bool blocking_ = false;
  QPointer<QWidget> mainWindow_;
  bool keyboardInMain_ = false;  // the main window was active when the wait picture showed
  QPointer<TTDisable> dimmer_;
  QPointer<TTWAIT> wait_;
};

}  // namespace brimvale
