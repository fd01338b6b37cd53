#include "client/editor/ui/editor_strip.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include "client/imaging/bmp_image.h"

namespace brimvale {
namespace {
constexpr int kCellW = 100, kCellH = 75, kGap = 12;

// A picture fitted into a cell at the screen's pixel ratio: as sharp as its pixels allow.
QPixmap CellPixmap(const QImage& picture, qreal ratio) {
  QPixmap pm = QPixmap::fromImage(
      picture.scaled(QSize(kCellW, kCellH) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pm.setDevicePixelRatio(ratio);
  return pm;
}

QPixmap ThumbPixmap(const PhotoItem& r, qreal ratio) {
  if (!r.IsThumbReady() || r.ThumbStream.empty()) return {};  // the loader may be writing it
  Image bgra;
  if (!DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), bgra)) return {};
  QImage q(bgra.pixels.data(), bgra.width, bgra.height, static_cast<qsizetype>(bgra.Stride()),
           QImage::Format_ARGB32);
  return CellPixmap(q, ratio);
}
}  // namespace

EditorStrip::EditorStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnStrip"));
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(kCellH + 24);
  setStyleSheet(QStringLiteral(
      "#pnStrip { background: rgb(40,40,40); border-top: 1px solid rgb(70,70,70); }"
      "QLabel[cell=\"true\"] { background: rgb(30,30,30); }"
      "QPushButton { background: rgb(70,70,70); color: white; border: 1px solid rgb(90,90,90);"
      "  border-radius: 3px; font-size: 16px; }"
      "QPushButton:hover { background: rgb(34,139,207); }"
      "QPushButton:focus { border: 2px solid rgb(255,210,120); }"));
  btnPre = new QPushButton(QStringLiteral("◀"), this);
  btnPre->setObjectName(QStringLiteral("btnPre"));
  btnNextEdit = new QPushButton(QStringLiteral("▶"), this);
  btnNextEdit->setObjectName(QStringLiteral("btnNextEdit"));
  // Named for what they do, not by their arrows.
  btnPre->setAccessibleName(QStringLiteral("이전 사진"));
  btnNextEdit->setAccessibleName(QStringLiteral("다음 사진"));
  for (QPushButton* b : {btnPre, btnNextEdit}) {
    b->setFixedSize(32, kCellH);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);  // Return presses it as Space does
  }
  spSelEdit_ = new QWidget(this);
  spSelEdit_->setObjectName(QStringLiteral("spSelEdit"));
  spSelEdit_->setStyleSheet(QStringLiteral("#spSelEdit { border: 2px solid rgb(34,139,207); }"));
  spSelEdit_->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (int i = 0; i < 5; ++i) {
    auto* c = new QLabel(this);
    c->setObjectName(QStringLiteral("imgEdit%1").arg(i + 1));
    c->setProperty("cell", true);
    c->setFixedSize(kCellW, kCellH);
    c->setAlignment(Qt::AlignCenter);
    c->setCursor(Qt::PointingHandCursor);
    static const char* const kCellNames[] = {"두 장 앞 사진", "앞 사진", "편집 중인 사진",
                                             "다음 사진", "두 장 뒤 사진"};
    c->setAccessibleName(QString::fromUtf8(kCellNames[i]));
    c->installEventFilter(this);
    cells_[static_cast<std::size_t>(i)] = c;
  }
  spSelEdit_->raise();
}

void EditorStrip::resizeEvent(QResizeEvent*) {
  // The cells keep to the middle of the panel, whatever its width.
  const int total = 5 * kCellW + 4 * kGap + 2 * (32 + kGap);
  int x = std::max(0, (width() - total) / 2);
  const int y = (height() - kCellH) / 2;
  btnPre->move(x, y);
  x += 32 + kGap;
  for (int i = 0; i < 5; ++i, x += kCellW + kGap) cells_[static_cast<std::size_t>(i)]->move(x, y);
  btnNextEdit->move(x, y);
  const QRect mid = cells_[2]->geometry();
  spSelEdit_->setGeometry(mid.adjusted(-2, -2, 2, 2));
}

void EditorStrip::ShowAround(const PhotoList* photos, int index, const QImage& middle) {
  shownIndex_ = index;
  for (int d = -2; d <= 2; ++d) {
    QLabel* c = Cell(d);
    c->clear();
    const int k = index + d;
    if (!photos || k < 0 || k >= static_cast<int>(photos->size())) continue;
    // The photo in the editor is drawn from the view: its stored thumbnail may be being
    // remade by the loader right after a save.
    if (d == 0 && !middle.isNull()) {
      c->setPixmap(CellPixmap(middle, devicePixelRatioF()));
    } else {
      c->setPixmap(ThumbPixmap(*(*photos)[static_cast<std::size_t>(k)], devicePixelRatioF()));
    }
    c->setToolTip(QString::fromStdString((*photos)[static_cast<std::size_t>(k)]->FileName));
  }
}

bool EditorStrip::CellHasPicture(int offset) const {
  const QLabel* c = Cell(offset);
  return !c->pixmap().isNull();
}

bool EditorStrip::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  for (int d = -2; d <= 2; ++d) {
    if (watched != Cell(d)) continue;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
    if (type == QEvent::MouseButtonPress) {
      // The click opens what was under the pointer then: opening re-centres the strip.
      pressed_ = Press{shownIndex_ + d, CellHasPicture(d)};
    } else if (type == QEvent::MouseButtonDblClick) {
      // The first click of the pair opened its photo; the second opens nothing further on.
      pressed_.reset();
    } else if (pressed_) {
      const Press press = *pressed_;
      pressed_.reset();
      emit cellClicked(press.index - shownIndex_, press.hasPicture);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brimvale
