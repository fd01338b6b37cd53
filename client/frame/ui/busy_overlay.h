#pragma once
// The busy overlay of the main window: the dimmer alone around modal dialogs, the dimmer
// with the wait picture around long work. Nothing here runs a nested event loop: long work
// starts on a later turn of the loop, once the overlay has had its chance to paint.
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
  // The dimmer and the wait picture.
  void Show();
  void Hide();
  // Shows the overlay, runs work on the next turn of the event loop and hides it after.
  // Nothing runs when the main window is gone by then.
  void RunBusy(std::function<void()> work);

  TTDisable* Dimmer() const;
  // The wait window while it exists (it is destroyed when closed; Show makes another).
  QWidget* WaitWindow() const;

 private:
  QPointer<QWidget> mainWindow_;
  QPointer<TTDisable> dimmer_;
  QPointer<TTWAIT> wait_;
};

}  // namespace brimvale
