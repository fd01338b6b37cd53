/*
 * Builds the controls shared by the editor's tool pages and draws the colour palette. The factory
 * functions return widgets owned by the parent passed in, tagged with dynamic properties such as
 * "step" and "rowLabel" that the selectors in EditorPanelStyle match. In the palette, mouse and
 * keyboard both end in Pick, which stores the colour, repaints and emits colourPicked, while
 * SetCurrent alone changes the shown colour without a signal. Painting and hit testing share one
 * 16-pixel grid, so a change to the cell size has to be made in both.
 */
#include "client/editor/ui/editor_controls.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace brimvale {

QPushButton* MakeStepButton(const QString& text, const QString& objectName, QWidget* parent,
                            const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  // Set before the button is first shown, so the style sheet's [step="true"] rules apply; changing
  // such a property later would need the style to be polished again.
  b->setProperty("step", true);
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::StrongFocus);
  b->setAutoDefault(true);  // Return presses it as Space does
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QLabel* MakeRowLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setProperty("rowLabel", true);
  l->setFixedWidth(48);
  return l;
}

QComboBox* MakeFontList(const QString& objectName, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(objectName);
  // The default face is listed even when the system lacks it, and the contains test keeps it from
  // appearing twice when the system has it.
  QStringList names = {QStringLiteral("굴림체")};
  for (const QString& f : QFontDatabase::families())
    if (!names.contains(f)) names << f;
  c->addItems(names);
  c->setCurrentIndex(0);
  return c;
}

QComboBox* MakeSizeList(const QString& objectName, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(objectName);
  // The number is stored as item data too, so a reader can take the int without parsing the label.
  for (int n : kFontSizeChoices) c->addItem(QString::number(n), n);
  c->setCurrentText(QString::number(kDefaultSizeChoice));
  return c;
}

// A disabled "page" button is drawn as the chosen tab, because EditorScreen::ShowPage disables the
// button of the page on show. A focused step button trades padding for border: 1 + 4 and 1 + 6
// pixels become 2 + 3 and 2 + 5, so its contents don't shift when focus arrives.
QString EditorPanelStyle() {
  return QStringLiteral(
      "#pnEditTools { background: rgb(58,58,58); }"
      "#pnEditTools QLabel { color: rgb(220,220,220); }"
      "QLabel[rowLabel=\"true\"] { color: rgb(160,200,230); font-weight: bold; }"
      "QLabel[hint=\"true\"] { color: rgb(160,160,160); }"
      "QLabel[heading=\"true\"] { color: rgb(160,200,230); font-weight: bold; }"
      "QPushButton[step=\"true\"] { background: rgb(78,78,78); color: rgb(235,235,235);"
      "  border: 1px solid rgb(96,96,96); border-radius: 3px; padding: 4px 6px; }"
      "QPushButton[step=\"true\"]:hover { background: rgb(34,139,207); border-color: "
      "rgb(60,160,225); }"
      "QPushButton[step=\"true\"]:pressed { background: rgb(24,104,160); }"
      "QPushButton[step=\"true\"]:disabled { background: rgb(34,139,207); color: white; }"
      "QPushButton[step=\"true\"]:focus { border: 2px solid rgb(255,210,120); padding: 3px 5px; }"
      "QPushButton[page=\"true\"] { background: rgb(70,70,70); color: rgb(220,220,220);"
      "  border: none; border-bottom: 2px solid rgb(70,70,70); padding: 8px 4px; font-weight: "
      "bold; }"
      "QPushButton[page=\"true\"]:disabled { background: rgb(58,58,58); color: white;"
      "  border-bottom: 2px solid rgb(34,139,207); }"
      "QPushButton[page=\"true\"]:hover { color: white; }"
      "QPushButton[page=\"true\"]:focus { color: rgb(255,210,120); border: 2px solid "
      "rgb(255,210,120); padding: 6px 2px; }"
      "QCheckBox:focus, QRadioButton:focus { color: rgb(255,210,120); }"
      "QLabel[link=\"true\"]:focus { border: 1px solid rgb(255,210,120); }"
      "#lbLinkColour { color: rgb(120,190,240); }");
}

ColourPalette::ColourPalette(const QString& currentCellName, QWidget* parent) : QWidget(parent) {
  // Cells are 16 pixels apart and swatches 14 wide, which leaves a 2-pixel gap: 160 x 32 in all.
  setFixedSize(10 * 16, 2 * 16);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("색상"));
  setFocusPolicy(Qt::StrongFocus);
  // The current-colour cell as its own object, so it can be found by name.
  currentCell_ = new QWidget(this);
  currentCell_->setObjectName(currentCellName);
  currentCell_->setGeometry(9 * 16, 0, 14, 14);
  // Clicks on this child go through to the palette, whose mousePressEvent then finds row 0, column
  // 9 like any other cell.
  currentCell_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Emits nothing, so a page can show a colour here without setting off its own colourPicked
// handler.
void ColourPalette::SetCurrent(QColor colour) {
  current_ = colour;
  update();
}

QColor ColourPalette::CellColour(int row, int column) const {
  // kPaletteFirstRow holds nine colours, so column 9 must be caught here before it is used as an
  // index.
  if (row == 0) return column == 9 ? current_ : ToQColor(kPaletteFirstRow[column]);
  return ToQColor(kPaletteSecondRow[column]);
}

void ColourPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 10; ++column) {
      const QRect cell(column * 16, row * 16, 14, 14);
      p.fillRect(cell, CellColour(row, column));
      p.setPen(row == 0 && column == 9 ? QColor(34, 139, 207) : QColor(30, 30, 30));
      p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 210, 120), 2));
    // Moved in by one pixel so that the 2-pixel pen stays inside the swatch and isn't painted over
    // its neighbours.
    p.drawRect(QRectF(keyColumn_ * 16, keyRow_ * 16, 14, 14).adjusted(1, 1, -1, -1));
  }
}

// The colour is read before SetCurrent changes current_. Picking the current-colour cell sends
// that same colour again.
void ColourPalette::Pick(int row, int column) {
  const QColor c = CellColour(row, column);
  SetCurrent(c);
  emit colourPicked(c);
}

void ColourPalette::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Left:
      // Adding 9 modulo 10 steps left without going negative: column 0 goes to 9, column 5 to 4.
      keyColumn_ = (keyColumn_ + 9) % 10;
      break;
    case Qt::Key_Right:
      keyColumn_ = (keyColumn_ + 1) % 10;
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      keyRow_ = 1 - keyRow_;
      break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Pick(keyRow_, keyColumn_);
      break;
    default:
      // Other keys go to the base class, which ignores them, so they can still reach the parent
      // widget.
      QWidget::keyPressEvent(e);
      return;
  }
  update();
}

void ColourPalette::mousePressEvent(QMouseEvent* e) {
  // A point in the gap counts for the swatch to its left or above: x = 31 gives column 1. The
  // range test keeps the indexes within the palette arrays.
  const int column = static_cast<int>(e->position().x()) / 16;
  const int row = static_cast<int>(e->position().y()) / 16;
  if (column < 0 || column > 9 || row < 0 || row > 1) return;
  // The keyboard position follows the mouse, so the arrow keys carry on from the swatch just
  // clicked.
  keyRow_ = row;
  keyColumn_ = column;
  Pick(row, column);
}

LinkLabel::LinkLabel(const QString& text, const QString& objectName, QWidget* parent)
    : QLabel(text, parent) {
  setObjectName(objectName);
  setProperty("link", true);
  setStyleSheet(QStringLiteral("color: rgb(120,190,240);"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::mousePressEvent(QMouseEvent*) { emit clicked(); }

// Space, Return and the keypad's Enter emit the same signal as a mouse press, so the link works
// without a mouse; the rest is left to QLabel.
void LinkLabel::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(e);
}

}  // namespace brimvale
