#include "client/frame/ui/tt_disable.h"

#include <QPainterPath>
#include <QPalette>
#include <QRegion>

namespace brimvale {

TTDisable::TTDisable(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("TTDisable"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(246, 246, 246));
  setPalette(pal);
  setAutoFillBackground(true);
  setWindowOpacity(120.0 / 255.0);
}

void TTDisable::CoverWindow(const QWidget* window) {
  const QRect outer = window->frameGeometry();
  setGeometry(outer);
  // Corner ellipses of 12 x 12 over the rectangle from 0,0 to width + 1, height + 1.
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, outer.width() + 1, outer.height() + 1), 6, 6);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
  show();
  raise();
}

}  // namespace brimvale
