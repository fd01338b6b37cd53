/*
 * Shows the prints per size and their total, and turns the user's answer into kResultOk or
 * kResultCancel. ConfirmOrder drives it: it builds the dialog, asks the paper warning if the cart
 * calls for it, summarizes the cart, fills the table through ShowSummary and then runs the dialog.
 * A refused warning or an empty summary ends the order early with the same value as the Cancel
 * button, so a caller needs to check for one refusal only.
 */
#include "client/order/ui/tt_order_result.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "client/order/order_workflow.h"
#include "client/order/ui/dialog_button_style.h"
#include "client/order/ui/order_fonts.h"
#include "common/ui_texts.h"

namespace brimvale {
namespace {

// The rules find their widgets by object name, so a name set in the constructor must match its
// selector here. Label1, for instance, styles lbQuestion.
const char* kStyle = R"(
QDialog#TTORDERRESULT { background: rgb(82,82,82); }
QFrame#pnTrim { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); border-radius: 8px; }
QTableWidget#lvList {
  background: rgb(40,40,40); color: rgb(230,230,230); border: 1px solid rgb(67,67,67);
  alternate-background-color: rgb(46,46,46); selection-background-color: rgb(34,139,207);
}
QTableWidget#lvList::item { padding: 0 4px; }
QTableWidget#lvList QHeaderView::section {
  background: rgb(60,60,60); color: silver; border: none; border-right: 1px solid rgb(75,75,75);
  padding: 3px 6px; font-weight: bold;
}
QLabel#Label1 { color: white; font-weight: bold; }
QLabel#lbLocalStatus { color: rgb(221,205,4); font-weight: bold; }
QLabel#lbTotalCaption { color: silver; }
QTableWidget#lvList:focus { border: 1px solid rgb(255,210,120); }
)";

}  // namespace

TTORDERRESULT::TTORDERRESULT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTORDERRESULT"));
  setWindowTitle(QStringLiteral("주문내역 확인"));
  UseUnhintedText(this);
  // CustomizeWindowHint drops the default title bar controls, so the title and the close button
  // have to be asked for by name.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(360, 306);
  setStyleSheet(QString::fromLatin1(kStyle) +
                DialogButtonStyle("rgb(255,160,60)", "rgb(214,106,0)"));

  auto* pnTrim = new QFrame(this);
  pnTrim->setObjectName(QStringLiteral("pnTrim"));
  pnTrim->setGeometry(12, 12, 336, 206);
  // A table, not a tree: a screen reader reads its rows and columns as such.
  lvList = new QTableWidget(0, 2, pnTrim);
  lvList->setObjectName(QStringLiteral("lvList"));
  lvList->setAccessibleName(QStringLiteral("주문내역"));
  // Positions are relative to pnTrim, which starts at x 12. The table thus runs from 52 to 308 in
  // the dialog, the same left edge as the caption below and the same right edge as the total.
  lvList->setGeometry(40, 10, 256, 186);
  lvList->setHorizontalHeaderLabels({QStringLiteral("사이즈"), QStringLiteral("수량")});
  lvList->setColumnWidth(0, 180);
  lvList->setColumnWidth(1, 70);
  lvList->verticalHeader()->hide();
  lvList->verticalHeader()->setDefaultSectionSize(22);
  lvList->setShowGrid(false);
  lvList->setCornerButtonEnabled(false);
  lvList->setWordWrap(false);
  lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvList->setSelectionMode(QAbstractItemView::SingleSelection);
  lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvList->setAlternatingRowColors(true);
  lvList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lvList->horizontalHeader()->setSectionsClickable(false);
  lvList->horizontalHeader()->setSectionsMovable(false);
  lvList->horizontalHeader()->setHighlightSections(false);
  lvList->horizontalHeader()->setStretchLastSection(true);  // no empty header strip beside "수량"
  lvList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* caption = new QLabel(QStringLiteral("총 인화 수량"), this);
  caption->setObjectName(QStringLiteral("lbTotalCaption"));
  caption->setGeometry(52, 226, 120, 22);
  lbLocalStatus = new QLabel(this);
  lbLocalStatus->setObjectName(QStringLiteral("lbLocalStatus"));
  lbLocalStatus->setGeometry(168, 226, 140, 22);
  lbLocalStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  caption->setBuddy(lbLocalStatus);  // a screen reader reads the total with its caption
  QFont big = lbLocalStatus->font();
  big.setPixelSize(15);
  lbLocalStatus->setFont(big);
  lbQuestion = new QLabel(QStringLiteral("주문하시겠습니까?"), this);
  lbQuestion->setObjectName(QStringLiteral("Label1"));
  lbQuestion->setGeometry(20, 266, 140, 26);
  btnOK = new QPushButton(QStringLiteral("주문하기"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(170, 266, 84, 28);
  btnCancel = new QPushButton(QStringLiteral("취소"), this);
  btnCancel->setObjectName(QStringLiteral("ImageButton3"));
  btnCancel->setGeometry(262, 266, 84, 28);
  // done() is called with the program's own result codes instead of accept() and reject(), so that
  // Run can tell the buttons from a closed window.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(kResultOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

void TTORDERRESULT::ShowSummary(const OrderSummary& summary) {
  // Emptying the table first lets a second call replace the rows instead of adding to them. A row
  // must be inserted before its items are set, and the table then owns those items.
  lvList->setRowCount(0);
  for (const SummaryRow& row : summary.rows) {
    const int r = lvList->rowCount();
    lvList->insertRow(r);
    lvList->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.sizeName)));
    auto* count = new QTableWidgetItem(QString::fromStdString(row.count));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lvList->setItem(r, 1, count);
  }
  lbLocalStatus->setText(QString::fromStdString(summary.totalText));
}

int TTORDERRESULT::RowCount() const { return lvList->rowCount(); }

int TTORDERRESULT::Run() {
  // Centres on the whole screen that holds the parent, not on the parent itself, and without a
  // parent on the primary screen. On a 1920 by 1080 screen at the origin the centres are (959,
  // 539) and (179, 152), so the window goes to (780, 387). With no screen the position is left
  // alone.
  if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  lvList->setFocus();
  // Escape rejects as well and gives 0, so whatever is not kResultOk becomes kResultCancel.
  const int r = exec();
  // The close button rejects (0): Cancel.
  return r == kResultOk ? kResultOk : kResultCancel;
}

int ConfirmOrder(QWidget* owner, const PhotoList& cart, const SizeTable& sizes, MessageAsker& asker,
                 const std::function<int(TTORDERRESULT&)>& run) {
  // The dialog lives on the stack and is gone on return, so `run` must not keep the reference.
  TTORDERRESULT dialog(owner);
  // The && keeps the question from being asked when the cart needs no warning.
  if (NeedsPaperFullWarning(cart, sizes) &&
      asker.Ask(kCaptionPrintShop, kTextPaperFullWarning, MessageIcon::Question,
                MessageButtons::OkCancel) != kResultOk)
    return kResultCancel;
  const OrderSummary summary = SummarizeOrder(cart, sizes);
  if (summary.rows.empty()) return kResultCancel;
  dialog.ShowSummary(summary);
  // An empty function tests false and leads to the modal Run. The answer of a given `run` is
  // returned as it is, without Run's mapping to the two codes.
  return run ? run(dialog) : dialog.Run();
}

}  // namespace brimvale
