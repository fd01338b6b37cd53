/*
 * Draws text objects straight into an Image's own pixels by wrapping them in a QImage and painting
 * on that. The wrapper owns nothing, so the Image must outlive it and keep its buffer.
 */
#include "client/editor/gui/qt_text_painter.h"

#include <QPainter>
#include <QString>
#include <algorithm>

namespace brimvale {

// A size of 10 becomes 10 * 96 / 72 = 13 pixels, rounded down; the floor of 1 is there because Qt
// accepts only sizes above zero.
QFont StampQFont(const FontSpec& font) {
  QFont f;
  f.setFamilies({QString::fromStdString(font.name), QStringLiteral("NanumGothic"),
                 QStringLiteral("NanumBarunGothic"), QStringLiteral("Noto Sans CJK KR"),
                 QStringLiteral("DejaVu Sans")});
  // Points at the 96 dots per inch of the desktops the stamps were sized for.
  f.setPixelSize(std::max(1, font.size * 96 / 72));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QImage WrapImage(Image& image) {
  if (image.format == PixelFormat::kRgb24)
    return QImage(image.pixels.data(), image.width, image.height,
                  static_cast<qsizetype>(image.Stride()), QImage::Format_RGB888);
  // ARGB32 is a 32-bit word, which a little-endian machine stores as the bytes B, G, R, A.
  return QImage(image.pixels.data(), image.width, image.height,
                static_cast<qsizetype>(image.Stride()), QImage::Format_ARGB32);
}

// The view is only read, and copy() detaches the result from image's buffer.
QImage CopyToQImage(const Image& image) { return WrapImage(const_cast<Image&>(image)).copy(); }

namespace {

void PaintText(Image& image, const TextObject& o) {
  if (image.Empty() || o.text.empty()) return;
  QImage target = WrapImage(image);
  QPainter p(&target);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(StampQFont(o.font));
  p.setPen(QColor(o.colour.r, o.colour.g, o.colour.b));
  const QRect box(o.box.left, o.box.top, o.box.width, o.box.height);
  // Text wider than the box runs out past its left edge.
  p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
             QString::fromStdString(o.text));
}

}  // namespace

TextPainter QtTextPainter() { return PaintText; }

}  // namespace brimvale
