/*
 * Lays out the order settings at fixed pixel positions and turns the user's moves into signals,
 * without touching the cart. Quantity boxes report through valueChanged, which fires for setValue
 * as well, while radios and the brightness box report through clicked, which only a user's action
 * or click() raises. A control's "tag" property ties it to an option illustration: the panel
 * filters the control's events and shows the picture of that number. Totals arrive as finished
 * texts, and paintEvent adds the boxes and unit marks behind and beside the labels.
 */
#include "client/order/ui/order_top_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

#include "client/order/ui/order_artwork.h"

namespace brimvale {
namespace {

// The constructor and paintEvent share these offsets, so controls move together with the box
// painted behind them. The second size column, for example, starts at 10 + 6 + 140 = 156 and its
// editor ends at 156 + 66 + 62 = 284, inside the box that ends at 292.
constexpr int kPanelHeight = 150;
constexpr int kSlotColumnWidth = 140;
constexpr int kSlotRowPitch = 23;
constexpr int kSizesLeft = 10, kOptionsLeft = 300, kPictureLeft = 486, kTotalsLeft = 676;

// The arrow images are switched off because BulkQuantityBox paints its own. The button rules still
// matter: they set the rectangles the arrows are centred in, and the right padding keeps the
// digits clear of them.
const char* kPanelStyle = R"(
QRadioButton, QCheckBox { color: rgb(220,220,220); spacing: 5px; }
QRadioButton::indicator, QCheckBox::indicator { width: 13px; height: 13px; }
QPushButton#btnReset, QPushButton#ImageButton24 {
  color: white; font-weight: bold; border: 1px solid rgb(30,30,30); border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(112,110,116), stop:1 rgb(66,64,68));
}
QPushButton#ImageButton24 {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(255,160,60), stop:1 rgb(214,106,0));
}
QPushButton#btnReset:hover, QPushButton#ImageButton24:hover { border-color: rgb(255,210,120); }
QSpinBox {
  background: white; color: black; border: 1px solid; border-radius: 0; min-width: 44px;
  border-color: rgb(50,50,50) rgb(227,227,227) rgb(227,227,227) rgb(50,50,50);
  padding: 0 15px 0 2px; selection-background-color: rgb(34,139,207); selection-color: white;
}
QSpinBox::up-button, QSpinBox::down-button {
  subcontrol-origin: border; width: 14px; border: none; background: transparent;
}
QSpinBox::up-button { subcontrol-position: top right; }
QSpinBox::down-button { subcontrol-position: bottom right; }
QSpinBox::up-arrow, QSpinBox::down-arrow { image: none; width: 0; height: 0; }
QPushButton#btnReset:pressed, QPushButton#ImageButton24:pressed { padding-top: 2px; }
QPushButton#btnReset:focus, QPushButton#ImageButton24:focus { border: 2px solid rgb(255,210,120); }
QRadioButton:focus, QCheckBox:focus { color: rgb(255,210,120); }
QSpinBox:focus { border: 2px solid rgb(255,170,40); }
)";

// A bulk quantity box drawn as the cards draw theirs: a white sunken box with black digits
// and the two arrows in the cards' blue.
class BulkQuantityBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // The base class paints first, since its background would otherwise cover the arrows. Asking the
  // style for the button rectangles keeps the arrows in line with the style sheet.
  void paintEvent(QPaintEvent* event) override {
    QSpinBox::paintEvent(event);
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? QColor(58, 110, 165) : QColor(160, 160, 160));
    for (bool up : {true, false}) {
      const QRectF r = style()->subControlRect(
          QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, this);
      const QPointF c = r.center();
      const qreal w = 4, h = 3.5;
      // The tip lies h from the centre and the base h / 2 on the other side. For a centre of (50,
      // 5) the up arrow has its base at y 6.75 from x 46 to 54 and its tip at (50, 1.5).
      p.drawPolygon(up ? QPolygonF({QPointF(c.x() - w, c.y() + h / 2),
                                    QPointF(c.x() + w, c.y() + h / 2), QPointF(c.x(), c.y() - h)})
                       : QPolygonF({QPointF(c.x() - w, c.y() - h / 2),
                                    QPointF(c.x() + w, c.y() - h / 2), QPointF(c.x(), c.y() + h)}));
    }
  }
};

QLabel* TotalLabel(QWidget* parent, const char* name, int x, int y) {
  auto* l = new QLabel(QStringLiteral("0"), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setGeometry(x, y, 110, 22);
  QFont f = l->font();
  f.setBold(true);
  f.setPixelSize(14);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  return l;
}

// A printed caption as a label of its own, so a screen reader finds it too: the group
// titles and the totals' captions.
QLabel* CaptionLabel(QWidget* parent, const QString& text, const QRect& place, bool title) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(place);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setStyleSheet(
      title ? QStringLiteral("color: rgb(255,200,60); font-weight: bold; font-size: 12px;")
            : QStringLiteral("color: rgb(200,200,200); font-weight: normal; font-size: 12px;"));
  return l;
}

}  // namespace

// Gives a control its name and illustration number and routes its events through eventFilter. The
// template's body is in this source file, so its uses must be here as well.
template <typename T>
T* OrderTopPanel::Tagged(T* control, const char* name, int tag) {
  control->setObjectName(QString::fromLatin1(name));
  control->setProperty("tag", tag);
  control->installEventFilter(this);
  return control;
}

OrderTopPanel::OrderTopPanel(const SizeTable& sizes, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel7"));
  setAccessibleName(QStringLiteral("주문 설정"));
  setFixedHeight(kPanelHeight);
  setStyleSheet(QString::fromLatin1(kPanelStyle));

  CaptionLabel(this, QStringLiteral("사이즈별 일괄 수량"), QRect(kSizesLeft + 10, 7, 262, 18),
               true);
  CaptionLabel(this, QStringLiteral("인화 옵션"), QRect(kOptionsLeft + 10, 7, 348, 18), true);
  CaptionLabel(this, QStringLiteral("주문 정보"), QRect(kTotalsLeft + 10, 7, 200, 18), true);

  // Sizes 1 to 4 on the left, 5 to 8 on the right, 9 and 10 below them.
  for (int k = 0; k < kSlots; ++k) {
    // The first eight slots fill two columns of four, and the last two share a fifth row. Slot k =
    // 5 gives column 1, row 1, so x = 156 and y = 51; k = 9 gives column 1, row 4, so y = 120.
    const int col = k < 8 ? k / 4 : k - 8;
    const int row = k < 8 ? k % 4 : 4;
    const int x = kSizesLeft + 6 + col * kSlotColumnWidth;
    const int y = 28 + row * kSlotRowPitch;
    rb[k] = new QLabel(this);
    rb[k]->setObjectName(QStringLiteral("rb%1").arg(k + 1));
    rb[k]->setGeometry(x, y, 60, 20);
    rb[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ed[k] = new BulkQuantityBox(this);
    ed[k]->setObjectName(QStringLiteral("ed%1").arg(k + 1));
    ed[k]->setGeometry(x + 66, y, 62, 20);
    ed[k]->setRange(-99999, 99999);  // no limits: a negative entry is corrected to 0
    ed[k]->setAlignment(Qt::AlignRight);
    // Slots beyond the table are still created but hidden, so rb and ed hold no null pointers and
    // ZeroEditors can loop over all of them. A table with more than ten sizes shows its first ten.
    const bool used = static_cast<std::size_t>(k) < sizes.size();
    if (used) {
      rb[k]->setText(QString::fromStdString(sizes[k].SizeName));
      rb[k]->setProperty("sizeIndex", k);
      ed[k]->setProperty("sizeIndex", k);
    }
    rb[k]->setBuddy(ed[k]);  // the size names the box to a screen reader
    rb[k]->setVisible(used);
    ed[k]->setVisible(used);
    // k is both the slot and the row in the size table, and is captured by value because the loop
    // goes on. With Qt's default keyboard tracking, typing 12 reports 1 and then 12.
    connect(ed[k], &QSpinBox::valueChanged, this,
            [this, k](int v) { emit quantityForAllChanged(k, v); });
  }

  auto radio = [this](const char* name, const char* text, int tag, int x, int y) {
    auto* b = Tagged(new QRadioButton(QString::fromUtf8(text), this), name, tag);
    b->setGeometry(x, y, 84, 20);
    return b;
  };
  const int ox = kOptionsLeft + 10;
  rbGlossy = radio("cb2", "유광", 1, ox, 30);
  rbMatte = radio("cb1", "무광", 2, ox + 86, 30);
  rbTN = radio("rbTN", "무테", 4, ox, 56);
  rbTT = radio("rbTT", "유테", 3, ox + 86, 56);
  rbPF = radio("rbPF", "인화지풀", 6, ox, 82);
  rbIF = radio("rbIF", "이미지풀", 5, ox + 86, 82);
  // Radio buttons with the same parent exclude one another by default, so without a group per pair
  // just one of the six could be checked. The first of each pair is the starting choice;
  // setChecked raises no clicked signal.
  for (auto [a, b] : {std::pair{rbGlossy, rbMatte}, std::pair{rbTN, rbTT}, std::pair{rbPF, rbIF}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(a);
    group->addButton(b);
    a->setChecked(true);
  }
  cbBrighten = Tagged(new QCheckBox(QStringLiteral("밝게 보정 인화하기"), this), "cb3", 7);
  cbBrighten->setGeometry(ox, 108, 170, 20);
  cbDateAll = Tagged(new QCheckBox(QStringLiteral("촬영일자 일괄적용"), this), "cbDateAll", 8);
  cbDateAll->setGeometry(ox, 128, 170, 20);
  cbDateAll->hide();
  // Glossy and matte are left out: their choice is read through Finish() on demand. A click on a
  // radio that is already checked also emits clicked, so it puts the choice on the whole cart
  // again, over what was set on single cards.
  for (QRadioButton* b : {rbTN, rbTT, rbPF, rbIF})
    connect(b, &QAbstractButton::clicked, this, [this] { emit paperTypeForAllClicked(); });
  connect(cbBrighten, &QAbstractButton::clicked, this,
          [this](bool on) { emit reviseForAllClicked(on); });

  // The pictures lie on top of one another at one place, and ShowIllustration decides which is
  // visible. Their numbers start at 1, the array at 0.
  for (int n = 0; n < kIllustrations; ++n) {
    imCart[n] = new QLabel(this);
    imCart[n]->setObjectName(QStringLiteral("imCart%1").arg(n + 1));
    imCart[n]->setPixmap(OptionIllustration(n + 1));
    imCart[n]->setGeometry(kPictureLeft, 20, 176, 112);
    imCart[n]->setAccessibleName(OptionIllustrationText(n + 1));
  }
  ShowIllustration(1);

  const int tx = kTotalsLeft + 100;
  lbCountTotal = TotalLabel(this, "lbCountTotal", tx, 28);
  lbDisOrdercount = TotalLabel(this, "lbDisOrdercount", tx, 54);
  lbOrderPay = TotalLabel(this, "lbOrderPay", tx, 80);
  // This replaces the whole sheet set by TotalLabel, so the bold weight has to be repeated.
  lbOrderPay->setStyleSheet(QStringLiteral("color: rgb(255,128,0); font-weight: bold;"));
  // Each total is read with its caption.
  const int cx = kTotalsLeft + 14;
  CaptionLabel(this, QStringLiteral("주문 사진 수"), QRect(cx, 28, 90, 22), false)
      ->setBuddy(lbCountTotal);
  CaptionLabel(this, QStringLiteral("비권장(X) 인화"), QRect(cx, 54, 90, 22), false)
      ->setBuddy(lbDisOrdercount);
  CaptionLabel(this, QStringLiteral("결제 금액"), QRect(cx, 80, 90, 22), false)
      ->setBuddy(lbOrderPay);

  btnReset = new QPushButton(QStringLiteral("초기화"), this);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  btnReset->setGeometry(kTotalsLeft + 14, 112, 120, 26);
  btnReset->setCursor(Qt::PointingHandCursor);
  btnPrices = new QPushButton(QStringLiteral("가격정보"), this);
  btnPrices->setObjectName(QStringLiteral("ImageButton24"));
  btnPrices->setGeometry(kTotalsLeft + 144, 112, 150, 26);
  btnPrices->setCursor(Qt::PointingHandCursor);
  connect(btnReset, &QPushButton::clicked, this, &OrderTopPanel::resetClicked);
  connect(btnPrices, &QPushButton::clicked, this, &OrderTopPanel::priceClicked);
}

// The pair is exclusive, so asking one button is enough.
PaperFinish OrderTopPanel::Finish() const {
  return rbMatte->isChecked() ? PaperFinish::Matte : PaperFinish::Glossy;
}

// Passes the second button of each pair; at the start both are unchecked.
int OrderTopPanel::PaperTypeChoice() const {
  return PaperTypeFromRadios(rbIF->isChecked(), rbTT->isChecked());
}

void OrderTopPanel::ShowCounts(const QString& cartCount) { lbCountTotal->setText(cartCount); }

void OrderTopPanel::ShowTotals(const TotalsTexts& texts) {
  lbDisOrdercount->setText(QString::fromStdString(texts.lowQuality));
  lbOrderPay->setText(QString::fromStdString(texts.pay));
}

// Without the blocker each setValue that changes a value would emit quantityForAllChanged, and
// OrderScreen would write 0 to that size across the cart.
void OrderTopPanel::ZeroEditors() {
  for (QSpinBox* e : ed) {
    const QSignalBlocker quiet(e);
    e->setValue(0);
  }
}

// isHidden() looks at the label's own flag. isVisible() would be false for all of them while the
// panel itself is not on screen. 0 means that no picture is showing.
int OrderTopPanel::ShownIllustration() const {
  for (int n = 0; n < kIllustrations; ++n)
    if (!imCart[n]->isHidden()) return n + 1;
  return 0;
}

// A number outside 1 to 8 hides them all.
void OrderTopPanel::ShowIllustration(int n) {
  for (int k = 0; k < kIllustrations; ++k) imCart[k]->setVisible(k + 1 == n);
}

bool OrderTopPanel::eventFilter(QObject* watched, QEvent* event) {
  // The explanation follows the mouse and the keyboard alike.
  if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
    // A missing property converts to 0, which the range test rejects. The event is then passed on,
    // so the control still handles it as usual.
    const int tag = watched->property("tag").toInt();
    if (tag >= 1 && tag <= kIllustrations) ShowIllustration(tag);
  }
  return QFrame::eventFilter(watched, event);
}

void OrderTopPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The three boxes behind the groups; their titles and the captions are labels.
  auto box = [&p](int x, int w) {
    // The half-pixel offset centres the one-pixel outline on whole pixels. The box runs from y 4.5
    // to 145.5 in a panel 150 high.
    p.setPen(QColor(78, 78, 78));
    p.setBrush(QColor(58, 58, 58));
    p.drawRoundedRect(QRectF(x + 0.5, 4.5, w, kPanelHeight - 9), 6, 6);
  };
  box(kSizesLeft, 282);
  box(kOptionsLeft, 368);
  // The last box takes the rest of the width and leaves 10 pixels: at a width of 1000 it is 314
  // wide and ends at 990.
  box(kTotalsLeft, width() - kTotalsLeft - 10);
  QFont f = p.font();
  f.setBold(false);
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(200, 200, 200));
  // The total labels end at 676 + 100 + 110 = 886, so the units start 4 pixels after them. The y
  // values below repeat those of the labels and must change with them.
  const int ux = kTotalsLeft + 214;
  p.drawText(QRect(ux, 28, 30, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("장"));
  p.drawText(QRect(ux, 54, 30, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("장"));
  p.drawText(QRect(ux, 80, 30, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("원"));
}

}  // namespace brimvale
