/*
 * Paints a progress bar as a lying cylinder with a caption in the middle. The setters store the
 * value and text and call update(), which schedules a repaint; paintEvent draws from that stored
 * state. The caption is either the percentage followed by the text, or the text alone over an
 * empty bar.
 */
#include "launcher/ui/cylinder_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brimvale {
namespace {

// A horizontal cylinder: light near the top, the colour itself in the middle, darker at the
// bottom edge.
QLinearGradient CylinderGradient(const QRectF& r, const QColor& base, const QColor& light) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  // QColor::darker divides the brightness by the factor in percent, so 160 is darker than 115.
  g.setColorAt(0.0, base.darker(115));
  g.setColorAt(0.28, light);
  g.setColorAt(0.55, base);
  g.setColorAt(1.0, base.darker(160));
  return g;
}

}  // namespace

CylinderBar::CylinderBar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CylinderBar::setValue(int percent) {
  percent = std::clamp(percent, 0, 100);
  // An unchanged value needs no repaint, except in text-only mode, which this call has to end.
  if (percent == value_ && !textOnly_) return;
  value_ = percent;
  textOnly_ = false;
  update();
}

void CylinderBar::setText(const QString& text) {
  text_ = text;
  textOnly_ = false;
  update();
}

void CylinderBar::setTextOnly(const QString& text) {
  text_ = text;
  textOnly_ = true;
  value_ = 0;
  update();
}

QString CylinderBar::shownText() const {
  if (textOnly_) return text_;
  if (value_ >= 100) return QStringLiteral("Done");
  // With value 35 and text "%  1.2MB/3.4MB" the bar reads "35%  1.2MB/3.4MB".
  return QString::number(value_) + text_;
}

void CylinderBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the one-pixel outline, which is centred on its path, inside the
  // widget.
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = outer.height() / 2.0;
  QPainterPath body;
  body.addRoundedRect(outer, radius, radius);

  p.fillPath(body, CylinderGradient(outer, back_, QColor(250, 250, 250)));
  if (value_ > 0) {
    QRectF filled = outer;
    // Never narrower than the bar is high, so the round ends keep their shape: at 5% of a 199 by
    // 19 bar, 9.95 becomes 19.
    filled.setWidth(std::max(outer.height(), outer.width() * value_ / 100.0));
    QPainterPath part;
    part.addRoundedRect(filled, radius, radius);
    // The gradient spans the whole bar, so the shading of both parts lines up.
    p.fillPath(part.intersected(body), CylinderGradient(outer, fill_, highlight_));
  }
  p.setPen(QPen(QColor(70, 70, 72), 1.0));
  p.drawPath(body);

  // Dark text with a light halo reads on both the blue and the grey part.
  const QString text = shownText();
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  // The halo goes first, one pixel down and right, so that the dark text lies on top.
  p.setPen(QColor(255, 255, 255, 170));
  p.drawText(rect().translated(1, 1), Qt::AlignCenter, text);
  p.setPen(QColor(20, 28, 40));
  p.drawText(rect(), Qt::AlignCenter, text);
}

}  // namespace brimvale
