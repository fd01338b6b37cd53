#pragma once
// A button drawn from four pictures: up, mouse over, pressed and disabled. The caption is
// kept as the button's text for accessibility and tests; the pictures carry it visibly. It
// takes the keyboard: Tab reaches it, its rim shows it has the focus, Space, Return and Enter
// press it.
#include <QAbstractButton>
#include <QPixmap>

class QPainter;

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
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PaintFocus(QPainter& p);

  QPixmap up_, over_, down_, disabled_;
  bool hovered_ = false;
};

}  // namespace brimvale
