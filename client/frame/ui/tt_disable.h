#pragma once
// The dimmer: a sheet of RGB 246,246,246 at 120 of 255 laid over the main window while a
// modal dialog or long work runs. It has no controls and swallows the clicks that reach it.
// It lies inside the window it covers, so it dims the same with or without a compositing
// window manager.
#include <QWidget>

namespace brimvale {

class TTDisable : public QWidget {
  Q_OBJECT

 public:
  explicit TTDisable(QWidget* window);

  // Takes the window's whole area, clips itself to it with rounded corners and shows.
  void CoverWindow(const QWidget* window);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brimvale
