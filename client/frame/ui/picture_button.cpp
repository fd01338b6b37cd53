#include "client/frame/ui/picture_button.h"

#include <QEnterEvent>
#include <QPainter>

namespace brimvale {

PictureButton::PictureButton(const QString& name, const QString& caption, QWidget* parent)
    : QAbstractButton(parent),
      up_(QStringLiteral(":/buttons/%1_up.png").arg(name)),
      over_(QStringLiteral(":/buttons/%1_over.png").arg(name)),
      down_(QStringLiteral(":/buttons/%1_down.png").arg(name)),
      disabled_(QStringLiteral(":/buttons/%1_disabled.png").arg(name)) {
  setObjectName(name);
  setText(caption);
  setToolTip(caption);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(sizeHint());
}

QSize PictureButton::sizeHint() const { return up_.isNull() ? QSize(100, 27) : up_.size(); }

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap* pic = &up_;
  if (!isEnabled())
    pic = &disabled_;
  else if (isDown())
    pic = &down_;
  else if (hovered_)
    pic = &over_;
  if (!pic->isNull()) {
    p.drawPixmap(0, 0, *pic);
    return;
  }
  // Without its pictures the button still shows what it does.
  p.fillRect(rect(), isDown() ? QColor(58, 58, 60) : QColor(90, 90, 92));
  p.setPen(Qt::white);
  p.drawText(rect(), Qt::AlignCenter, text());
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
