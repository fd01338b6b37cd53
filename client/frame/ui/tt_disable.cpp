/*
 * Draws a translucent sheet that takes its size, mask and place on top from each CoverWindow call,
 * so it does not follow later resizes by itself.
 */
#include "client/frame/ui/tt_disable.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace brimvale {

TTDisable::TTDisable(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("TTDisable"));
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void TTDisable::CoverWindow(const QWidget* window) {
  // A child's geometry is relative to its parent, so the parent is covered by its own rect, from
  // 0,0; geometry() would add the window's position on the screen.
  const QRect area = window == parentWidget() ? window->rect() : window->geometry();
  setGeometry(area);
  // Corner ellipses of 12 x 12 over the rectangle from 0,0 to width + 1, height + 1.
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, area.width() + 1, area.height() + 1), 6, 6);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
  show();
  // Puts the sheet above siblings created after it.
  raise();
}

void TTDisable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(246, 246, 246, 120));
}

}  // namespace brimvale
