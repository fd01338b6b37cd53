#pragma once
// The dimmer: a borderless, partly transparent sheet laid over the main window while a
// modal dialog or long work runs. It has no controls and swallows the clicks that reach it.
#include <QWidget>

namespace brimvale {

class TTDisable : public QWidget {
  Q_OBJECT

 public:
  explicit TTDisable(QWidget* parent = nullptr);

  // Takes the window's outer rectangle, clips itself to it with rounded corners and shows.
  void CoverWindow(const QWidget* window);
};

}  // namespace brimvale
