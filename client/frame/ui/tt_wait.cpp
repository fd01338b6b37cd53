/*
 * Shows one picture in a small frameless window that stays on top, clipped to rounded corners by a
 * mask, with a plain dark fill when the picture is null.
 */
#include "client/frame/ui/tt_wait.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include "common/ui/artwork.h"

namespace brimvale {

TTWAIT::TTWAIT(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(ArtworkPixmap(QStringLiteral(":/wait/wait.png"))) {
  setObjectName(QStringLiteral("TTWAIT"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Showing the window leaves the keyboard focus where it was.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  // Rounded like its picture; a mask needs no compositing window manager.
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 10, 10);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TTWAIT::CentreOnOwner() {
  const QWidget* owner = parentWidget();
  // Without an owner the primary screen stands in; without a screen, a rectangle of the window's
  // own size, which puts it at 0,0.
  QRect area = owner ? owner->frameGeometry()
                     : (QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->availableGeometry()
                            : QRect(0, 0, kWidth, kHeight));
  move(area.center() - QPoint(kWidth / 2, kHeight / 2));
}

void TTWAIT::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.isNull())
    p.drawPixmap(rect(), picture_);
  else
    p.fillRect(rect(), QColor(48, 48, 48));
}

}  // namespace brimvale
