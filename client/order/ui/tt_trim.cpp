/*
 * Shows how each print size frames one photo and writes the crop positions straight into the
 * PhotoItem. SelectSize is the hub: it sets row_, fills in the crop window and goes on to
 * DrawPaperFull or DrawImageFull, which finish in Show and a repaint of the image box. Mouse and
 * arrow input travels back from the box to the dialog, and both ways meet in PlaceWindow. preview_
 * stays unmarked as the source of every drawing, while shown_ is what the box paints. Nothing is
 * held back for the OK button, so closing the dialog keeps the changes however it is closed.
 */
#include "client/order/ui/tt_trim.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>

#include "client/order/order_options.h"
#include "client/order/ui/crop_preview_picture.h"
#include "client/order/ui/dialog_button_style.h"
#include "client/order/ui/order_fonts.h"
#include "common/cp949.h"

namespace brimvale {

// The 400 x 300 image box: shows the dialog's picture centred and passes the mouse on.
class CropImageBox : public QWidget {
 public:
  explicit CropImageBox(TTTrim* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setObjectName(QStringLiteral("imgTrim"));
    setFixedSize(kImageBoxWidth, kImageBoxHeight);
    // Without tracking, moves would arrive only while a button is down, and the cursor could not
    // change as the pointer merely passes over the crop window.
    setMouseTracking(true);
    // The arrows move the crop window as a drag does (Shift: ten pixels at a time).
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("잘림영역"));
    setAccessibleDescription(QStringLiteral("화살표 키로 잘림영역을 옮깁니다."));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 30, 30));
    const QImage& pic = dialog_->shown_;
    if (!pic.isNull()) {
      // Centring counts layout pixels: a picture of 600 pixels at ratio 2 is 300 wide here and
      // starts at x = 50 in the 400-wide box.
      const QSize shown = pic.deviceIndependentSize().toSize();
      p.drawImage((width() - shown.width()) / 2, (height() - shown.height()) / 2, pic);
    }
    if (hasFocus()) {
      p.setPen(QPen(QColor(255, 210, 120), 2));
      // Inset by one so that the two-pixel pen stays wholly inside the box.
      p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    const int step = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
    int dx = 0, dy = 0;
    switch (e->key()) {
      case Qt::Key_Left:
        dx = -step;
        break;
      case Qt::Key_Right:
        dx = step;
        break;
      case Qt::Key_Up:
        dy = -step;
        break;
      case Qt::Key_Down:
        dy = step;
        break;
      default:
        // Other keys go to the base class, which leaves them unaccepted, so Enter and Escape still
        // reach the dialog.
        QWidget::keyPressEvent(e);
        return;
    }
    dialog_->MoveWindowBy(dx, dy);
    e->accept();
  }
  // The frame in paintEvent depends on the focus, so gaining or losing it needs a repaint.
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->MousePressed(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    dialog_->MouseMoved(e->position().toPoint(), e->buttons());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dialog_->dragging_ = false;
  }
  void leaveEvent(QEvent*) override { unsetCursor(); }

 private:
  // Not owned: the box is a descendant of this dialog, which deletes it.
  TTTrim* dialog_;
};

namespace {

// The # selectors match object names set in the constructor; a name changed in one place alone
// loses its style.
const char* kStyle = R"(
QDialog#TTTrim { background: rgb(48,48,48); }
QLabel#lbHint { color: rgb(255,200,60); }
QLabel#lbKeyHint { color: rgb(200,200,200); }
QRadioButton { color: rgb(220,220,220); }
QRadioButton:disabled { color: rgb(110,110,110); }
QFrame#pnTrim { background: rgb(30,30,30); border: 1px solid rgb(90,90,90); border-radius: 4px; }
QRadioButton:focus { color: rgb(255,210,120); }
)";

}  // namespace

// Keeps references to photo and sizes, so both must outlive the dialog. The widgets, paperType_
// and preview_ have to be ready before Show and SelectSize run near the end, since those use them.
TTTrim::TTTrim(PhotoItem& photo, const SizeTable& sizes, QWidget* parent,
               std::shared_ptr<const ThumbnailMaker> maker)
    : QDialog(parent), photo_(photo), sizes_(sizes) {
  if (!maker) maker = std::make_shared<const ThumbnailMaker>();
  setObjectName(QStringLiteral("TTTrim"));
  setWindowTitle(QStringLiteral("미리보기"));
  UseUnhintedText(this);
  setFixedSize(533, 348);
  setStyleSheet(QString::fromLatin1(kStyle) +
                DialogButtonStyle("rgb(70,160,230)", "rgb(34,110,180)"));

  lbHint = new QLabel(
      QStringLiteral("인화지풀에 경우 마우스를 드래그 하시면 잘림영역을 조정하실 수 있습니다."),
      this);
  lbHint->setObjectName(QStringLiteral("lbHint"));
  lbHint->setGeometry(120, 0, 405, 17);
  // The keys that move the crop window, told where everyone sees them.
  auto* lbKeyHint = new QLabel(
      QStringLiteral("키보드로는 사진을 선택한 뒤 화살표 키로 옮기실 수 있습니다 (Shift: 10칸씩)."),
      this);
  lbKeyHint->setObjectName(QStringLiteral("lbKeyHint"));
  lbKeyHint->setGeometry(120, 15, 405, 17);
  auto* pnTrim = new QFrame(this);
  pnTrim->setObjectName(QStringLiteral("pnTrim"));
  pnTrim->setGeometry(118, 32, 408, 308);
  imgTrim = new CropImageBox(this, pnTrim);
  imgTrim->move(4, 4);

  // Steps 2 and 3: the size buttons, the highest one with prints first.
  const int rows = SizeRowCount(sizes);
  for (int n = 0; n < kSlots; ++n) {
    rb[n] = new QRadioButton(this);
    rb[n]->setObjectName(QStringLiteral("rb%1").arg(n + 1));
    rb[n]->setGeometry(12, 34 + n * 24, 100, 22);
    // Slots past the table's rows are still created, so the tab order below can walk all of rb,
    // but they stay hidden and never index sizes.
    if (n >= rows) {
      rb[n]->hide();
      continue;
    }
    rb[n]->setText(QString::fromStdString(sizes[n].SizeName));
    rb[n]->setEnabled(photo.Quantity[n] > 0);
    // clicked fires for the user's choice but not for setChecked, so code that checks a button
    // must call SelectSize itself.
    connect(rb[n], &QRadioButton::clicked, this, [this, n] { SelectSize(n); });
  }
  paperType_ = photo.PaperType;

  btnReset = new QPushButton(QStringLiteral("초기화"), this);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  btnReset->setGeometry(10, 282, 100, 26);
  btnOK = new QPushButton(QStringLiteral("확인"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(10, 314, 100, 26);
  connect(btnReset, &QPushButton::clicked, this, &TTTrim::ResetCrops);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  btnOK->setDefault(true);

  // Steps 4 to 7: the preview picture, decoded once for this opening.
  // On a scaled screen the picture holds more pixels than the preview's layout pixels.
  PreviewPicture decoded = DecodePreviewPicture(*maker, photo.FullPath, devicePixelRatioF());
  decoded_ = QSize(decoded.decodedWidth, decoded.decodedHeight);
  photoSize_ = QSize(decoded.photoWidth, decoded.photoHeight);
  preview_ = decoded.picture;
  // When decoding fails, the photo's scale and offsets stay as they were. SelectSize then refuses
  // every row, row_ stays -1, and the mouse and key handlers do nothing.
  if (!preview_.isNull()) {
    photo.ScalePercent = PreviewScalePercent(decoded.photoWidth, PreviewWidth());
    photo.PreviewTop = PreviewTopFor(PreviewHeight());
    photo.PreviewLeft = PreviewLeftFor(PreviewWidth());
  }
  // Shown before a size is chosen, so the photo appears even when InitialPreviewRow finds no row
  // to select.
  Show(preview_);

  const int initial = InitialPreviewRow(photo.Quantity, rows);
  if (initial >= 0) {
    rb[initial]->setChecked(true);
    SelectSize(initial);
  }
  // Reading order: the sizes, the picture, then the two buttons; the picture has the keyboard
  // first, so the arrows move the crop window at once.
  for (int n = 0; n + 1 < kSlots; ++n) setTabOrder(rb[n], rb[n + 1]);
  setTabOrder(rb[kSlots - 1], imgTrim);
  setTabOrder(imgTrim, btnReset);
  setTabOrder(btnReset, btnOK);
  imgTrim->setFocus();
}

TTTrim::~TTTrim() { photo_.PreviewStream.clear(); }

QWidget* TTTrim::ImageBox() const { return imgTrim; }

// Takes the picture by value so that finished drawings can be moved in; update() only schedules
// the repaint, so several calls in a row may paint once.
void TTTrim::Show(QImage picture) {
  shown_ = std::move(picture);
  imgTrim->update();
}

// Needs row_ >= 0, which callers check first; the result counts the preview's layout pixels.
PixelRect TTTrim::Window() const {
  return {photo_.CropLeft[row_], photo_.CropTop[row_], photo_.CropWidth[row_],
          photo_.CropHeight[row_]};
}

// row_ changes only after the checks, so a row_ of 0 or more means that the row exists and a
// preview is there to draw.
void TTTrim::SelectSize(int row) {
  if (row < 0 || row >= SizeRowCount(sizes_) || preview_.isNull()) return;
  row_ = row;
  if (!PaperFull()) {
    DrawImageFull();
    return;
  }
  const int w = PreviewWidth(), h = PreviewHeight();
  const PaperLayout paper = LayPaper(w, h, sizes_[row].LongSide100, sizes_[row].ShortSide100);
  const PixelRect centred = CentredCropWindow(w, h, paper);
  // A window the user has placed keeps its position when its size is selected again; one never
  // moved is centred.
  if (photo_.CropSet[row] <= 0) {
    photo_.CropLeft[row] = centred.left;
    photo_.CropTop[row] = centred.top;
  }
  // Width and height are worked out anew each time, because they follow from the preview and the
  // paper, not from the user.
  photo_.CropWidth[row] = centred.width;
  photo_.CropHeight[row] = centred.height;
  DrawPaperFull();
}

void TTTrim::DrawLabel(QImage& picture, int x, int y) {
  const std::string& name = sizes_[row_].SizeName;
  const TextConversion cp = Utf8ToCp949(name);
  // The width goes by CP949 bytes, where a Hangul syllable takes two, against three in UTF-8. A
  // name of two syllables counts 4 rather than 6; a name that does not convert falls back to its
  // UTF-8 length.
  const int width = SizeLabelWidth(cp.ok ? cp.text.size() : name.size());
  QPainter p(&picture);
  p.fillRect(QRect(x, y, width, 13), Qt::red);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(9);
  p.setFont(Unhinted(f));
  p.setPen(Qt::white);
  p.drawText(QRect(x, y, width, 13), Qt::AlignCenter, QString::fromStdString(name));
}

void TTTrim::DrawPaperFull() {
  // A deep copy, so the tint and frame of one drawing never build up in preview_ during a drag.
  QImage work = preview_.copy();
  const PixelRect r = Window();
  {
    // The block ends this painter before DrawLabel opens its own; an image takes one active
    // painter at a time.
    QPainter p(&work);
    QPainterPath outside;
    outside.addRect(work.rect());
    const bool border = paperType_ == kPaperFullBorder;
    // The insets keep the red line within the crop window. With left 50 and width 100, the
    // one-pixel pen covers columns 50 and 149, and the two-pixel pen covers 50-51 and 148-149.
    const QRect inner = border ? QRect(r.left, r.top, r.width - 1, r.height - 1)
                               : QRect(r.left + 1, r.top + 1, r.width - 2, r.height - 2);
    outside.addRect(inner);
    // A point inside both rectangles counts as outside under this rule, so the tint falls only on
    // the part of the photo the paper cuts off.
    outside.setFillRule(Qt::OddEvenFill);
    p.fillPath(outside, QColor(255, 0, 0, border ? 60 : 75));
    p.setPen(QPen(Qt::red, border ? 1 : 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    if (border) {
      p.setPen(QPen(Qt::white, 2));
      // The white band lies directly inside the red line: columns 51-52 and 147-148 for the same
      // window.
      p.drawRect(QRect(r.left + 2, r.top + 2, r.width - 4, r.height - 4));
    }
  }
  DrawLabel(work, r.left, r.top);
  Show(std::move(work));
}

void TTTrim::DrawImageFull() {
  const int w = PreviewWidth(), h = PreviewHeight();
  const PixelSize paper =
      PaperPictureSize(LayPaper(w, h, sizes_[row_].LongSide100, sizes_[row_].ShortSide100));
  const qreal ratio = preview_.devicePixelRatio();
  // The sheet gets the preview's pixel density while the drawing below stays in layout pixels: a
  // paper 300 wide at ratio 1.5 is 450 pixels across.
  QImage sheet(qRound(paper.width * ratio), qRound(paper.height * ratio), QImage::Format_RGB32);
  sheet.setDevicePixelRatio(ratio);
  sheet.fill(Qt::white);
  // The proportions come from the photo's own size; preview_ supplies just the pixels drawn into
  // that rectangle.
  PixelRect fit = FitPhotoIntoPaper(photoSize_.width(), photoSize_.height(), paper);
  if (paperType_ == kImageFullBorder) {
    // Shifting by one margin and shrinking by two keeps the photo centred: with a margin of 5,
    // left 0 and width 200 become 5 and 190.
    fit.left += kImageFullBorderMargin;
    fit.top += kImageFullBorderMargin;
    fit.width -= 2 * kImageFullBorderMargin;
    fit.height -= 2 * kImageFullBorderMargin;
  }
  {
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(fit.left, fit.top, fit.width, fit.height), preview_);
    p.setPen(QPen(Qt::red, 1));
    p.drawRect(QRect(0, 0, paper.width - 1, paper.height - 1));
  }
  DrawLabel(sheet, 0, 0);
  Show(std::move(sheet));
}

void TTTrim::ResetCrops() {
  ClearCrops(photo_);
  // In paper-full framing the shown picture has the preview's size, so the offsets come out as
  // they did on opening.
  const QSize shown = shown_.deviceIndependentSize().toSize();
  photo_.PreviewTop = PreviewTopFor(shown.height());
  photo_.PreviewLeft = PreviewLeftFor(shown.width());
  SelectSize(row_);
}

void TTTrim::MousePressed(const QPoint& at) {
  if (row_ < 0 || !PaperFull()) return;
  // A drag begun on the window holds it until the button is let go, wherever the pointer goes.
  dragging_ = PointerOverWindow(at.x(), at.y(), photo_.PreviewLeft, photo_.PreviewTop, Window());
  // The starting point for the first MouseMoved, which measures its step from here.
  photo_.DragX[row_] = at.x();
  photo_.DragY[row_] = at.y();
}

void TTTrim::MoveWindowBy(int dx, int dy) {
  if (row_ < 0 || !PaperFull()) return;
  // The same rule as a drag: a move past an edge stops at the edge.
  PlaceWindow(DragCropWindow(Window(), dx, dy, PreviewWidth(), PreviewHeight()));
}

void TTTrim::PlaceWindow(const PixelRect& moved) {
  // A move that changes nothing leaves CropSet alone, so pushing a centred window against an edge
  // does not mark it as placed.
  if (moved == Window()) return;
  photo_.CropLeft[row_] = moved.left;
  photo_.CropTop[row_] = moved.top;
  // From now on SelectSize keeps this position instead of centring the window.
  photo_.CropSet[row_] = 1;
  DrawPaperFull();
}

void TTTrim::MouseMoved(const QPoint& at, Qt::MouseButtons buttons) {
  if (row_ < 0 || !PaperFull()) return;
  const PixelRect window = Window();
  const bool over =
      PointerOverWindow(at.x(), at.y(), photo_.PreviewLeft, photo_.PreviewTop, window);
  if (over)
    imgTrim->setCursor(Qt::SizeAllCursor);
  else
    imgTrim->unsetCursor();
  // The drag ends as soon as the left button is not the only one held, even if no release event
  // reached the box.
  if (buttons != Qt::LeftButton) dragging_ = false;
  if (!(over || dragging_) || buttons != Qt::LeftButton) return;
  const int dx = at.x() - photo_.DragX[row_];
  const int dy = at.y() - photo_.DragY[row_];
  // Each step is measured from the previous event, not from the press. The point advances even
  // while the window is stopped at an edge, so the window follows again as soon as the pointer
  // turns back.
  photo_.DragX[row_] = at.x();
  photo_.DragY[row_] = at.y();
  PlaceWindow(DragCropWindow(window, dx, dy, PreviewWidth(), PreviewHeight()));
}

void OpenCropPreview(QWidget* owner, PhotoItem& photo, const SizeTable& sizes,
                     std::shared_ptr<const ThumbnailMaker> maker) {
  TTTrim dialog(photo, sizes, owner, std::move(maker));
  // Runs its own event loop until the dialog closes; photo and sizes must stay alive until then.
  dialog.exec();
}

}  // namespace brimvale
