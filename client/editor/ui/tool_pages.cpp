/*
 * Builds the editor's tool pages and the panel that asks about dates. Each constructor stacks its
 * rows from top to bottom and keeps the controls that others need in public pointer fields. No
 * signals are connected here, so whoever creates a page wires the controls through those fields.
 * The order of the calls is the order on screen, and controls take the page as their parent, so Qt
 * deletes them with it.
 */
#include "client/editor/ui/tool_pages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace brimvale {
namespace {

// Appends an empty row to the page and returns it for the caller to fill from left to right. A
// null label gives a row without a caption. addLayout hands the row to the page's layout, so the
// caller must not delete it.
QHBoxLayout* Row(QVBoxLayout* page, QLabel* label) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  if (label) row->addWidget(label);
  page->addLayout(row);
  return row;
}

QLabel* Hint(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  // The property changes nothing by itself; it is a mark that a style sheet can select, as in
  // QLabel[hint="true"].
  l->setProperty("hint", true);
  // Without wrapping, a long sentence would force the page to be as wide as its full line.
  l->setWordWrap(true);
  return l;
}

// Marked for style sheets like Hint, but not wrapped, so the text should stay short.
QLabel* Heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setProperty("heading", true);
  return l;
}

}  // namespace

// The pointer fields have no default values in the header, so each must be set in this constructor
// before anyone reads it. The same holds for the other pages and the panel.
AdjustPage::AdjustPage(QWidget* parent) : QWidget(parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 12, 10, 10);
  page->setSpacing(8);
  auto* turn = Row(page, MakeRowLabel(QStringLiteral("회   전"), this));
  // The assignment inside addWidget sets the field and places the same button in one step; the
  // pattern repeats through all the constructors.
  turn->addWidget(rotateLeft =
                      MakeStepButton(QStringLiteral("↺ 90°"), QStringLiteral("ImageButton2"), this,
                                     QStringLiteral("왼쪽으로 회전")));
  turn->addWidget(rotateRight =
                      MakeStepButton(QStringLiteral("↻ 90°"), QStringLiteral("ImageButton3"), this,
                                     QStringLiteral("오른쪽으로 회전")));
  turn->addWidget(rotate180 = MakeStepButton(QStringLiteral("180°"), QStringLiteral("ImageButton4"),
                                             this, QStringLiteral("180도 회전")));
  // The empty label stands where the other rows have their caption, as these buttons belong with
  // the turn buttons above.
  auto* mirror = Row(page, MakeRowLabel(QString(), this));
  mirror->addWidget(
      flipH = MakeStepButton(QStringLiteral("좌우반전"), QStringLiteral("ImageButton5"), this));
  mirror->addWidget(
      flipV = MakeStepButton(QStringLiteral("상하반전"), QStringLiteral("ImageButton6"), this));

  // A grid rather than two rows, so that the buttons line up: green sits under colourReset in
  // column 1 and blue under grey in column 2. Cell (1, 0) stays empty below the caption, and sepia
  // has nothing above it in column 3.
  auto* colour = new QGridLayout;
  colour->setSpacing(4);
  colour->addWidget(MakeRowLabel(QStringLiteral("색   상"), this), 0, 0);
  colour->addWidget(
      colourReset = MakeStepButton(QStringLiteral("원본색"), QStringLiteral("ImageButton7"), this),
      0, 1);
  colour->addWidget(
      grey = MakeStepButton(QStringLiteral("흑백"), QStringLiteral("ImageButton8"), this), 0, 2);
  colour->addWidget(
      green = MakeStepButton(QStringLiteral("녹색"), QStringLiteral("ImageButton9"), this), 1, 1);
  colour->addWidget(
      blue = MakeStepButton(QStringLiteral("청색"), QStringLiteral("ImageButton10"), this), 1, 2);
  colour->addWidget(
      sepia = MakeStepButton(QStringLiteral("세피아"), QStringLiteral("ImageButton11"), this), 1,
      3);
  page->addLayout(colour);

  auto* light = Row(page, MakeRowLabel(QStringLiteral("밝   기"), this));
  light->addWidget(
      brighter = MakeStepButton(QStringLiteral("밝게 +"), QStringLiteral("ImageButton12"), this));
  light->addWidget(
      darker = MakeStepButton(QStringLiteral("어둡게 −"), QStringLiteral("ImageButton13"), this));
  // The name strings do not follow the screen order here: sharper comes first with ImageButton15,
  // softer second with ImageButton14. Keep each string with its field when moving buttons.
  auto* sharp = Row(page, MakeRowLabel(QStringLiteral("선명도"), this));
  sharp->addWidget(
      sharper = MakeStepButton(QStringLiteral("선명하게"), QStringLiteral("ImageButton15"), this));
  sharp->addWidget(
      softer = MakeStepButton(QStringLiteral("부드럽게"), QStringLiteral("ImageButton14"), this));
  auto* tone = Row(page, MakeRowLabel(QStringLiteral("색조절"), this));
  tone->addWidget(
      warmer = MakeStepButton(QStringLiteral("따뜻하게"), QStringLiteral("ImageButton16"), this));
  tone->addWidget(
      cooler = MakeStepButton(QStringLiteral("차갑게"), QStringLiteral("ImageButton17"), this));

  page->addSpacing(6);
  // A check box in spite of its prefix, so it switches on its own and starts unchecked.
  rbRedEye = new QCheckBox(QStringLiteral("적목보정하기"), this);
  rbRedEye->setObjectName(QStringLiteral("rbRedEye"));
  page->addWidget(rbRedEye);
  invRedeye = new QLabel(this);
  invRedeye->setObjectName(QStringLiteral("invRedeye"));
  // The fixed size keeps the controls below in place whatever the label is given to show. It
  // starts without text or picture, as a plain grey box.
  invRedeye->setFixedSize(190, 107);
  invRedeye->setAlignment(Qt::AlignCenter);
  invRedeye->setStyleSheet(QStringLiteral("background: rgb(192,192,192);"));
  page->addWidget(invRedeye, 0, Qt::AlignHCenter);
  // The text tells the user to drag over the area and then click the button below, so the hint
  // must stay above btnRedeye.
  page->addWidget(
      Hint(QStringLiteral("보정할 영역을 드래그 한 후 아래 적목보정 버튼을 클릭하세요."), this));
  btnRedeye = MakeStepButton(QStringLiteral("적목보정"), QStringLiteral("btnRedeye"), this);
  page->addWidget(btnRedeye);
  // The stretch takes the spare height, which keeps the controls together at the top instead of
  // spread over the page.
  page->addStretch(1);
}

DatePage::DatePage(QWidget* parent) : QWidget(parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 12, 10, 10);
  page->setSpacing(8);
  auto* font = Row(page, MakeRowLabel(QStringLiteral("글꼴"), this));
  // Stretch 1 lets the font list take the width its caption leaves. The size and colour rows end
  // in a stretch instead, so their controls stay at the left.
  font->addWidget(cbFonts2 = MakeFontList(QStringLiteral("cbFonts2"), this), 1);
  auto* size = Row(page, MakeRowLabel(QStringLiteral("크기"), this));
  size->addWidget(cbFontSize2 = MakeSizeList(QStringLiteral("cbFontSize2"), this));
  size->addStretch(1);
  auto* colour = Row(page, MakeRowLabel(QStringLiteral("색상"), this));
  colour->addWidget(palette = new ColourPalette(QStringLiteral("spSelMonth"), this));
  colour->addStretch(1);
  page->addWidget(lbOtherDateColours =
                      new LinkLabel(QStringLiteral("→ 다른색보기"), QStringLiteral("Label1"), this),
                  0, Qt::AlignRight);

  // Radio buttons with the same parent exclude each other by themselves, so no button group is
  // needed. Exactly one is checked from the start, here the one for the real date of the photo.
  rbRealDate = new QRadioButton(QStringLiteral("실제 촬영일 입력"), this);
  rbRealDate->setObjectName(QStringLiteral("rbRealDate"));
  rbRealDate->setChecked(true);
  rbSelect = new QRadioButton(QStringLiteral("본인이 직접 입력"), this);
  rbSelect->setObjectName(QStringLiteral("rbSelect"));
  page->addWidget(rbRealDate);
  page->addWidget(rbSelect);
  calDate = new QCalendarWidget(this);
  // The object name differs from the field, so a style sheet or a findChild call has to use mc1.
  calDate->setObjectName(QStringLiteral("mc1"));
  calDate->setAccessibleName(QStringLiteral("촬영일"));
  calDate->setGridVisible(false);
  calDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calDate->setMaximumHeight(190);
  // Hidden to match rbRealDate being checked at the start; a hidden widget takes no room in the
  // layout, so the buttons below move up.
  calDate->hide();
  // The calendar's arrows, its year box and its day table show no words: they get names.
  const auto name = [this](const char* object, const char* text) {
    // These are names Qt gives to the calendar's inner widgets, not names set here. If a Qt build
    // lacks one, findChild returns null and that part just goes without an accessible name.
    if (QWidget* w = calDate->findChild<QWidget*>(QString::fromLatin1(object)))
      w->setAccessibleName(QString::fromUtf8(text));
  };
  name("qt_calendar_prevmonth", "이전 달");
  name("qt_calendar_nextmonth", "다음 달");
  name("qt_calendar_yearedit", "연도");
  name("qt_calendar_calendarview", "날짜");
  page->addWidget(calDate);
  insertDate = MakeStepButton(QStringLiteral("날짜넣기"), QStringLiteral("ImageButton31"), this);
  askAll =
      MakeStepButton(QStringLiteral("폴더 전체에 날짜넣기"), QStringLiteral("ImageButton27"), this);
  page->addWidget(insertDate);
  page->addWidget(askAll);
  page->addStretch(1);
}

// The font, size and colour controls repeat those of DatePage but are separate widgets, so a
// choice on one page does not change the other.
CaptionPage::CaptionPage(QWidget* parent) : QWidget(parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(10, 12, 10, 10);
  page->setSpacing(8);
  auto* font = Row(page, MakeRowLabel(QStringLiteral("글꼴"), this));
  font->addWidget(cbFonts = MakeFontList(QStringLiteral("cbFonts"), this), 1);
  auto* size = Row(page, MakeRowLabel(QStringLiteral("크기"), this));
  size->addWidget(cbFontSize = MakeSizeList(QStringLiteral("cbFontSize"), this));
  size->addWidget(
      bold = MakeStepButton(QStringLiteral("굵게"), QStringLiteral("ImageButton18"), this));
  size->addWidget(
      italic = MakeStepButton(QStringLiteral("기울임"), QStringLiteral("ImageButton21"), this));
  auto* colour = Row(page, MakeRowLabel(QStringLiteral("색상"), this));
  colour->addWidget(palette = new ColourPalette(QStringLiteral("spSel"), this));
  colour->addStretch(1);
  page->addWidget(lbOtherCaptionColours = new LinkLabel(QStringLiteral("→ 다른색보기"),
                                                        QStringLiteral("Label33"), this),
                  0, Qt::AlignRight);
  edtText = new QLineEdit(this);
  edtText->setObjectName(QStringLiteral("edtText"));
  edtText->setPlaceholderText(QStringLiteral("사진에 넣을 글씨"));
  // The field has no caption, and the placeholder vanishes once text is typed, so screen readers
  // need this name. Taking it from the placeholder keeps the two alike.
  edtText->setAccessibleName(edtText->placeholderText());
  page->addWidget(edtText);
  auto* actions = Row(page, nullptr);
  actions->addWidget(insertCaption = MakeStepButton(QStringLiteral("글씨넣기"),
                                                    QStringLiteral("ImageButton22"), this));
  actions->addWidget(removeSelected = MakeStepButton(QStringLiteral("선택삭제"),
                                                     QStringLiteral("ImageButton23"), this));

  // The two wider gaps split the page into three groups: the caption, the signature and the button
  // for the whole folder.
  page->addSpacing(10);
  page->addWidget(Heading(QStringLiteral("서명붙이기"), this));
  auto* file = Row(page, nullptr);
  edtSelPhoto = new QLineEdit(this);
  edtSelPhoto->setObjectName(QStringLiteral("edtSelPhoto"));
  // No caption stands in this row, so the path field needs a name of its own for screen readers.
  edtSelPhoto->setAccessibleName(QStringLiteral("서명 파일"));
  file->addWidget(edtSelPhoto, 1);
  file->addWidget(btnSelPhoto =
                      MakeStepButton(QStringLiteral("찾기"), QStringLiteral("btnSelPhoto"), this));
  page->addWidget(attachSignature = MakeStepButton(QStringLiteral("서명넣기"),
                                                   QStringLiteral("ImageButton26"), this));
  page->addWidget(Hint(QStringLiteral("50kb 미만의 jpg, gif 파일만 가능"), this));
  page->addSpacing(10);
  page->addWidget(captionAll = MakeStepButton(QStringLiteral("폴더 전체에 글씨넣기"),
                                              QStringLiteral("ImageButton25"), this));
  page->addStretch(1);
}

AskPanel::AskPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnAsk"));
  setFixedSize(321, 114);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 10);
  rbExif = new QRadioButton(QStringLiteral("각 사진의 EXIF 정보 촬영일로 적용"), this);
  rbExif->setObjectName(QStringLiteral("rbExif"));
  // The default dates each photo by its own EXIF data; the other choice puts the current photo's
  // date on them all. Sharing the panel as parent makes the two exclusive.
  rbExif->setChecked(true);
  RbRadioButton4 = new QRadioButton(QStringLiteral("현재 사진의 촬영일로 전체 사진에 적용"), this);
  RbRadioButton4->setObjectName(QStringLiteral("RbRadioButton4"));
  layout->addWidget(rbExif);
  layout->addWidget(RbRadioButton4);
  auto* buttons = new QHBoxLayout;
  // The leading stretch pushes both buttons to the right edge.
  buttons->addStretch(1);
  buttons->addWidget(
      apply = MakeStepButton(QStringLiteral("적용"), QStringLiteral("ImageButton28"), this));
  buttons->addWidget(
      close = MakeStepButton(QStringLiteral("닫기"), QStringLiteral("ImageButton29"), this));
  layout->addLayout(buttons);
  // setStyleSheet replaces the whole sheet, so the panel's rule is joined to the shared one in a
  // single call. The sheet also reaches the children, which is how the radio buttons get their
  // light text.
  setStyleSheet(EditorPanelStyle() + QStringLiteral(" QRadioButton { color: rgb(230,230,230); }"));
}

void AskPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(34, 139, 207));
  p.setBrush(QColor(52, 52, 52));
  // With the inset, the one pixel border runs through pixel centres, from 0.5 to 320.5 across the
  // 321 pixel width, and is not cut off at the edges. Nothing is painted outside the rounded
  // corners.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace brimvale
