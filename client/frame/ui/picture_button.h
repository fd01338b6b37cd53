#pragma once
// A button drawn from four pictures: up, mouse over, pressed and disabled. The caption is
// kept as the button's text for accessibility and tests; the pictures carry it visibly.
#include <QAbstractButton>
#include <QPixmap>

namespace brimvale {

class PictureButton : public QAbstractButton {
  Q_OBJECT

 public:
  // Loads ":/buttons/<name>_up.png", "_over", "_down" and "_disabled".
  PictureButton(const QString& name, const QString& caption, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap up_, over_, down_, disabled_;
  bool hovered_ = false;
};

}  // namespace brimvale
