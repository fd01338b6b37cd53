/*
 * Paints a button from one of four pixmaps loaded once in the constructor. Enabled, pressed and
 * focus states come from the base class, while hovered_ is kept here by the enter and leave
 * handlers; paintEvent reads them all to pick the picture. The handlers only call update(), so the
 * drawing itself follows later from the event loop.
 */
#include "client/frame/ui/picture_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "common/ui/artwork.h"

namespace brimvale {

PictureButton::PictureButton(const QString& name, const QString& caption, QWidget* parent)
    : QAbstractButton(parent),
      up_(ArtworkPixmap(QStringLiteral(":/buttons/%1_up.png").arg(name))),
      over_(ArtworkPixmap(QStringLiteral(":/buttons/%1_over.png").arg(name))),
      down_(ArtworkPixmap(QStringLiteral(":/buttons/%1_down.png").arg(name))),
      disabled_(ArtworkPixmap(QStringLiteral(":/buttons/%1_disabled.png").arg(name))) {
  setObjectName(name);
  setText(caption);
  setToolTip(caption);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(caption);
  setFocusPolicy(Qt::StrongFocus);
  // sizeHint() reads up_, which the initialiser list has already loaded. The other pictures are
  // drawn unscaled at 0,0, so a larger one would be cut off.
  setFixedSize(sizeHint());
}

QSize PictureButton::sizeHint() const {
  // Logical pixels, not the file's: a 200 x 54 picture with a device pixel ratio of 2 gives a 100
  // x 27 button.
  return up_.isNull() ? QSize(100, 27) : up_.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap* pic = &up_;
  // The order decides: disabled beats pressed, and pressed beats hovered, since a button pressed
  // with the mouse is hovered as well.
  if (!isEnabled())
    pic = &disabled_;
  else if (isDown())
    pic = &down_;
  else if (hovered_)
    pic = &over_;
  if (!pic->isNull()) {
    p.drawPixmap(0, 0, *pic);
    if (hasFocus()) PaintFocus(p);
    return;
  }
  // Without its pictures the button still shows what it does.
  p.fillRect(rect(), isDown() ? QColor(58, 58, 60) : QColor(90, 90, 92));
  p.setPen(Qt::white);
  p.drawText(rect(), Qt::AlignCenter, text());
  if (hasFocus()) PaintFocus(p);
}

void PictureButton::PaintFocus(QPainter& p) {
  // The keyboard's button: a bright rim inside its edge.
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 210, 120), 2));
  // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the whole rim inside
  // the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
  // Space presses the button as on any button; Return and Enter do so too.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    // Shows the button down for a moment before the click. Auto-repeats do not get here, so
    // holding Return clicks once.
    animateClick();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void PictureButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

void PictureButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace brimvale
