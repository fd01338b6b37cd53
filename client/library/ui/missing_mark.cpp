/*
 * Darkens the given picture area and draws a red circle with a diagonal stroke at its centre,
 * leaving the painter's state as it was.
 */
#include "client/library/ui/missing_mark.h"

#include <QPainter>
#include <algorithm>

namespace brimvale {

void PaintMissingMark(QPainter& painter, const QRect& picture) {
  painter.save();
  painter.fillRect(picture, QColor(0, 0, 0, 150));
  // At most 28 pixels, and smaller where the picture is, so the sign stays inside it.
  const int side = std::min({picture.width(), picture.height(), 28});
  const QRect sign(picture.center().x() - side / 2, picture.center().y() - side / 2, side, side);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(230, 70, 60), 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(sign.adjusted(2, 2, -2, -2));
  painter.drawLine(sign.topRight() + QPoint(-6, 6), sign.bottomLeft() + QPoint(6, -6));
  painter.restore();
}

}  // namespace brimvale
