#pragma once
// The editor's navigator: a small tool window beside the editor area that shows where the
// zoomed view lies in the photo. The editor fills it; until then it is an empty frame.
#include <QWidget>

namespace brimvale {

class TTNavi : public QWidget {
  Q_OBJECT

 public:
  explicit TTNavi(QWidget* owner = nullptr);

  // The area the editor draws its overview into.
  QWidget* ViewArea() const { return view_; }

 private:
  QWidget* view_ = nullptr;
};

}  // namespace brimvale
