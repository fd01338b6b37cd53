/*
 * Paints the card's icons and the option pictures in code, and decodes a record's stored
 * thumbnail. The painted pieces start from a transparent pixmap of fixed size. The option pictures
 * share one sheet of paper, one landscape and one caption style, and differ in what is laid over
 * or around the landscape. ThumbnailImage stands apart: it reads the record's ThumbStream and
 * paints nothing.
 */
#include "client/order/ui/order_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "client/imaging/bmp_image.h"

namespace brimvale {
namespace {

// A new QPixmap has undefined contents, so the fill must come before any drawing. It also lets the
// background show around rounded corners.
QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

// A landscape photo: sky, sun and hills, filling r.
void DrawScene(QPainter& p, const QRectF& r, double brightness = 1.0) {
  // Scales each channel and caps it at 255, since QColor takes no larger value: 250 at brightness
  // 1.1 would be 275. Inside the lambda, r is the red channel, not the rectangle.
  auto shade = [brightness](int r, int g, int b) {
    return QColor(std::min(255, int(r * brightness)), std::min(255, int(g * brightness)),
                  std::min(255, int(b * brightness)));
  };
  // The matching restore gives the caller back its pen, brush and clip. Without it the clip would
  // stay on and cut off what is drawn outside the paper later, such as the caption.
  p.save();
  p.setClipRect(r);
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, shade(96, 160, 220));
  sky.setColorAt(1, shade(200, 226, 246));
  p.fillRect(r, sky);
  p.setPen(Qt::NoPen);
  p.setBrush(shade(250, 210, 80));
  // Positions are fractions of r, so the scene fits whatever rectangle it gets. For the 100 x 72
  // paper at (38, 10) the sun sits at (113, 31.6) with radius 8.64.
  p.drawEllipse(QPointF(r.right() - r.width() * 0.25, r.top() + r.height() * 0.3),
                r.height() * 0.12, r.height() * 0.12);
  QPainterPath hills;
  hills.moveTo(r.left(), r.bottom());
  hills.lineTo(r.left(), r.top() + r.height() * 0.65);
  hills.quadTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.35, r.left() + r.width() * 0.6,
               r.top() + r.height() * 0.7);
  hills.quadTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55, r.right(),
               r.top() + r.height() * 0.62);
  hills.lineTo(r.right(), r.bottom());
  p.setBrush(shade(70, 140, 70));
  p.drawPath(hills);
  p.restore();
}

// Leaves its font and pen set on the painter, so it is called last in each picture.
void Caption(QPainter& p, const QRect& r, const QString& text) {
  QFont f = p.font();
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(230, 230, 230));
  p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, text);
}

}  // namespace

QPixmap CardDeleteIcon() {
  QPixmap pm = Blank(11, 12);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(150, 30, 30));
  p.setBrush(QColor(214, 58, 48));
  // The half-pixel offsets centre the one-pixel outline on whole pixels, which keeps it sharp
  // under antialiasing. The box fills all 11 columns and leaves the top row clear.
  p.drawRoundedRect(QRectF(0.5, 1.5, 10, 10), 2, 2);
  p.setPen(QPen(Qt::white, 1.6));
  p.drawLine(QPointF(3.3, 4.3), QPointF(7.7, 8.7));
  p.drawLine(QPointF(7.7, 4.3), QPointF(3.3, 8.7));
  return pm;
}

QPixmap CardPreviewButton() {
  QPixmap pm = Blank(80, 19);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 19);
  g.setColorAt(0, QColor(120, 118, 124));
  g.setColorAt(1, QColor(66, 64, 68));
  p.setPen(QColor(40, 40, 40));
  p.setBrush(g);
  // With its one-pixel outline the rectangle covers exactly 80 x 19.
  p.drawRoundedRect(QRectF(0.5, 0.5, 79, 18), 4, 4);
  // A magnifier and the caption.
  p.setPen(QPen(QColor(255, 200, 60), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(11, 8.5), 3.6, 3.6);
  p.drawLine(QPointF(13.6, 11.2), QPointF(16.5, 14.2));
  QFont f(QStringLiteral("돋움체"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(18, 0, 60, 19), Qt::AlignCenter, QStringLiteral("미리보기"));
  return pm;
}

QPixmap CropMark(bool willCut) {
  QPixmap pm = Blank(11, 11);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (willCut) {
    // Orange corner brackets with a dashed cut line: part of the photo is cut away.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 0));
    // There is no outline here, so the box runs on whole coordinates and fills the full 11 x 11.
    p.drawRoundedRect(QRectF(0, 0, 11, 11), 2, 2);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(3, 2), QPointF(3, 9));
    p.drawLine(QPointF(8, 2), QPointF(8, 9));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 90));
    p.drawRoundedRect(QRectF(0, 0, 11, 11), 2, 2);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPolyline(QPolygonF({QPointF(2.5, 5.8), QPointF(4.6, 8), QPointF(8.6, 3)}));
  }
  return pm;
}

// Numbers 1 to 7 choose a picture; any other value, 0 included, falls to the date stamp.
QPixmap OptionIllustration(int n) {
  const int w = 176, h = 112;
  QPixmap pm = Blank(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(QColor(40, 40, 40));
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
  // Centred across the width, since (176 - 100) / 2 is 38. The paper ends at y = 82 and the
  // caption's baseline area at 106, which leaves room for 12-pixel text.
  const QRectF paper(38, 10, 100, 72);
  const QRect captionBox(0, 0, w, h - 6);
  // The shadow goes down first, shifted by 3, so the paper covers all but a strip at its right and
  // bottom. The pen is left off afterwards.
  auto shadowedPaper = [&p](const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(r.translated(3, 3));
    p.setBrush(c);
    p.drawRect(r);
  };
  switch (n) {
    case 1: {  // glossy: a sheen across the photo
      shadowedPaper(paper, Qt::white);
      DrawScene(p, paper);
      // The white peaks at 45% of the diagonal and is fully transparent before 30% and after 60%,
      // so only a slanting band brightens.
      QLinearGradient sheen(paper.topLeft(), paper.bottomRight());
      sheen.setColorAt(0.30, QColor(255, 255, 255, 0));
      sheen.setColorAt(0.45, QColor(255, 255, 255, 150));
      sheen.setColorAt(0.60, QColor(255, 255, 255, 0));
      p.fillRect(paper, sheen);
      Caption(p, captionBox, QStringLiteral("유광: 선명하고 반짝이는 인화"));
      break;
    }
    case 2: {  // matte: muted, no sheen
      shadowedPaper(paper, Qt::white);
      DrawScene(p, paper, 0.9);
      // A thin white veil over the dimmed scene raises the dark tones more than the light ones,
      // which flattens the contrast.
      p.fillRect(paper, QColor(255, 255, 255, 40));
      Caption(p, captionBox, QStringLiteral("무광: 빛 반사 없는 차분한 인화"));
      break;
    }
    case 3: {  // with border
      shadowedPaper(paper, Qt::white);
      // The scene shrinks to 88 x 60, and the white paper left around it is the border.
      DrawScene(p, paper.adjusted(6, 6, -6, -6));
      Caption(p, captionBox, QStringLiteral("유테: 흰 테두리를 남기고 인화"));
      break;
    }
    case 4: {  // without border
      shadowedPaper(paper, Qt::white);
      DrawScene(p, paper);
      Caption(p, captionBox, QStringLiteral("무테: 테두리 없이 가득 인화"));
      break;
    }
    case 5: {  // image-full: the whole photo, blank bands on the paper
      shadowedPaper(paper, Qt::white);
      // Taking 14 off each side leaves a 72 x 72 scene with white paper showing left and right.
      DrawScene(p, QRectF(paper.left() + 14, paper.top(), paper.width() - 28, paper.height()));
      Caption(p, captionBox, QStringLiteral("이미지풀: 사진 전체를 인화"));
      break;
    }
    case 6: {  // paper-full: the photo overflows the paper and is cut
      shadowedPaper(paper, Qt::white);
      DrawScene(p, paper);
      p.setPen(QPen(QColor(255, 70, 60), 1, Qt::DashLine));
      p.setBrush(QColor(255, 0, 0, 50));
      // The red bands lie outside the paper, at x 24 to 38 and 138 to 152, and stand for the parts
      // that are lost.
      p.drawRect(QRectF(paper.left() - 14, paper.top(), 14, paper.height()));
      p.drawRect(QRectF(paper.right(), paper.top(), 14, paper.height()));
      Caption(p, captionBox, QStringLiteral("인화지풀: 용지에 맞춰 가득 인화"));
      break;
    }
    case 7: {  // brightness: dark half and corrected half
      shadowedPaper(paper, Qt::white);
      const QRectF left(paper.left(), paper.top(), paper.width() / 2, paper.height());
      const QRectF right(paper.center().x(), paper.top(), paper.width() / 2, paper.height());
      p.save();
      p.setClipRect(left);
      DrawScene(p, paper, 0.45);
      p.setClipRect(right);
      DrawScene(p, paper, 1.1);
      p.restore();
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(paper.center().x(), paper.top()),
                 QPointF(paper.center().x(), paper.bottom()));
      Caption(p, captionBox, QStringLiteral("어두운 사진을 밝게 보정"));
      break;
    }
    default: {  // date stamp
      shadowedPaper(paper, Qt::white);
      DrawScene(p, paper);
      QFont f = p.font();
      f.setPixelSize(10);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(255, 150, 40));
      // The rectangle is pulled in by 4 and 3 so that the date does not touch the paper's corner.
      p.drawText(paper.adjusted(0, 0, -4, -3), Qt::AlignRight | Qt::AlignBottom,
                 QStringLiteral("2026.12.15"));
      Caption(p, captionBox, QStringLiteral("촬영일자를 함께 인화"));
      break;
    }
  }
  return pm;
}

// An empty stream, a failed decode or an empty image gives a null QImage, which PaintCard treats
// as no thumbnail.
QImage ThumbnailImage(const PhotoItem& photo) {
  Image bgra;
  if (photo.ThumbStream.empty() ||
      !DecodeBmp(photo.ThumbStream.data(), photo.ThumbStream.size(), bgra) || bgra.Empty())
    return {};
  // BGRA bytes are ARGB32 pixels on a little-endian machine.
  QImage view(bgra.pixels.data(), bgra.width, bgra.height, static_cast<qsizetype>(bgra.Stride()),
              QImage::Format_ARGB32);
  // The view only borrows bgra's pixels, which go away on return, so the result must be a deep
  // copy.
  return view.copy();
}

}  // namespace brimvale
