#include "client/order/ui/card_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/library/photo_status.h"
#include "client/library/ui/missing_mark.h"
#include "client/order/card_geometry.h"
#include "client/order/order_options.h"
#include "client/order/paper_types.h"
#include "client/order/ui/order_artwork.h"
#include "client/order/ui/order_fonts.h"

namespace brimvale {
namespace {

constexpr int T = kCardThumbBox;
const QColor kCardFill(99, 97, 100);
// The system colours a card draws with, as a classic desktop scheme gives them.
const QColor kDarkShadow(50, 50, 50);
const QColor kLight3d(227, 227, 227);
const QColor kWindow(255, 255, 255);
const QColor kWindowText(0, 0, 0);
const QColor kDesktop(58, 110, 165);

QFont CardFont(int pixels) {
  QFont f(QStringLiteral("돋음체"));
  f.setPixelSize(pixels);
  // The substituted Korean face runs wider than the card's layout was drawn for.
  f.setStretch(92);
  return Unhinted(f);
}

// Text with its top-left corner at (x, y), as the card's positions are given.
void TextAt(QPainter& p, int x, int y, const QString& text) {
  p.drawText(QRect(x, y, 400, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// A sunken frame from (x0, y0) to (x1, y1) and its window-coloured inside.
void SunkenBox(QPainter& p, int x0, int y0, int x1, int y1) {
  p.setPen(kDarkShadow);
  p.drawLine(x0, y0, x1, y0);
  p.setPen(kLight3d);
  p.drawLine(x1, y0, x1, y1);
  p.drawLine(x1, y1, x0, y1);
  p.setPen(kDarkShadow);
  p.drawLine(x0, y1, x0, y0);
  p.fillRect(QRect(QPoint(x0 + 1, y0 + 1), QPoint(x1 - 1, y1 - 1)), kWindow);
}

}  // namespace

bool PaintCard(QPainter& p, PhotoItem& photo, const QImage& thumbnail, const SizeTable& sizes,
               int height) {
  p.fillRect(QRect(0, 0, kCardWidth, height), kCardFill);
  if (!photo.IsThumbReady() || thumbnail.isNull()) {
    // A photo whose card is out has no thumbnail to wait for.
    if (photo.Missing) PaintMissingMark(p, QRect(10, 10, T, 75));
    return photo.Missing;
  }

  const QFont font = CardFont(11);
  p.setFont(font);
  const QFontMetrics fm(font);
  // In layout pixels: a thumbnail made for a scaled screen is drawn at the box's size.
  const QSize shown = thumbnail.deviceIndependentSize().toSize();
  const CardPoint thumbAt = ThumbnailOrigin(shown.width(), shown.height());
  p.drawImage(thumbAt.x, thumbAt.y, thumbnail);
  if (photo.Missing)
    PaintMissingMark(p, QRect(thumbAt.x, thumbAt.y, shown.width(), shown.height()));

  p.setPen(Qt::white);
  int nameWidth = 0;
  const std::string name = ShortenCardName(
      photo.FileName,
      [&fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); },
      &nameWidth);
  TextAt(p, 10 + (100 - nameWidth) / 2, 95, QString::fromStdString(name));

  // The size the customer sees the photo at: upright.
  const QString resolution = QString::fromStdString(ShownResolutionText(photo));
  const int wr = fm.horizontalAdvance(resolution);
  TextAt(p, 10 + (100 - wr) / 2, 111, resolution);
  photo.CardDeleteX = CardDeleteX(wr);
  p.drawPixmap(photo.CardDeleteX, 110, CardDeleteIcon());
  p.drawPixmap(20, 130, CardPreviewButton());

  const int rows = SizeRowCount(sizes);
  static const QPixmap cut = CropMark(true), fits = CropMark(false);
  for (int i = 0; i < rows; ++i) {
    const int y = kCardRowPitch * i;
    const PrintSize& size = sizes[i];
    const bool fit = FitsWithoutCropping(photo.PaperType, size.LongSide100, size.ShortSide100,
                                         photo.Width, photo.Height);
    // A name that would run into the quantity box is set a size smaller.
    const QString sizeName = QString::fromStdString(size.SizeName);
    p.setFont(fm.horizontalAdvance(sizeName) > 34 ? CardFont(10) : font);
    p.setPen(Qt::white);
    TextAt(p, T + 20, y + 10 - 3, sizeName);
    p.setFont(font);
    SunkenBox(p, T + 55, y + 7, T + 93, y + 24);
    p.setPen(kWindowText);
    TextAt(p, T + 57, y + 10 - 1, QString::number(photo.Quantity[i]));
    p.setFont(CardFont(8));
    p.setPen(kDesktop);
    TextAt(p, T + 83, y + 7, QStringLiteral("▲"));
    TextAt(p, T + 83, y + 15, QStringLiteral("▼"));
    p.setFont(CardFont(12));
    switch (photo.Quality[i]) {
      case 0:
        p.setPen(Qt::red);
        TextAt(p, T + 97, y + 8, QStringLiteral("Ⅹ"));
        break;
      case 1:
        p.setPen(QColor(0, 128, 255));
        // Drawn, not typed: the substituted Korean faces carry no white triangle.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 128, 255), 1.2));
        p.drawPolygon(QPolygonF({QPointF(T + 102.5, y + 11.5), QPointF(T + 107.5, y + 19.5),
                                 QPointF(T + 97.5, y + 19.5)}));
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
      default:
        p.setPen(QColor(0, 0, 160));
        TextAt(p, T + 97, y + 8, QStringLiteral("○"));
        break;
    }
    p.drawPixmap(T + 113, y + 10, fit ? fits : cut);
  }
  p.setFont(font);

  // Brightness check box and its text.
  p.fillRect(QRect(20, 160, 12, 12), kWindow);
  p.setPen(kLight3d);
  p.drawRect(QRect(20, 160, 11, 11));
  p.setPen(kDarkShadow);
  p.drawLine(20, 160, 31, 160);
  p.drawLine(20, 160, 20, 171);
  if (photo.Revise) {
    p.setPen(Qt::black);
    for (int d = 0; d < 3; ++d)
      p.drawPolyline(QPolygon({QPoint(23, 165 + d), QPoint(25, 167 + d), QPoint(30, 162 + d)}));
  }
  p.setPen(Qt::white);
  TextAt(p, 35, 160, QStringLiteral("밝게보정하기"));

  // Paper-type box below the last size row.
  const int yb = PaperBoxTop(rows);
  SunkenBox(p, T + 20, yb, T + 122, yb + 17);
  p.setPen(kWindowText);
  const auto& names = PaperTypeNames();
  const int type = photo.PaperType >= 0 && photo.PaperType < 4 ? photo.PaperType : 0;
  TextAt(p, T + 22, yb + 3, QString::fromStdString(names[type]));
  p.setFont(CardFont(10));
  p.setPen(kDesktop);
  TextAt(p, T + 107, yb + 3, QStringLiteral("▼"));
  p.setFont(font);
  return true;
}

}  // namespace brimvale
