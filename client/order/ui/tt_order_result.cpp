#include "client/order/ui/tt_order_result.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "client/order/order_workflow.h"
#include "client/order/ui/dialog_button_style.h"
#include "client/order/ui/order_fonts.h"
#include "common/ui_texts.h"

namespace brimvale {
namespace {

const char* kStyle = R"(
QDialog#TTORDERRESULT { background: rgb(82,82,82); }
QFrame#pnTrim { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); border-radius: 8px; }
QTreeWidget#lvList {
  background: rgb(40,40,40); color: rgb(230,230,230); border: 1px solid rgb(67,67,67);
  alternate-background-color: rgb(46,46,46); selection-background-color: rgb(34,139,207);
}
QTreeWidget#lvList::item { height: 22px; padding: 0 4px; }
QTreeWidget#lvList QHeaderView::section {
  background: rgb(60,60,60); color: silver; border: none; border-right: 1px solid rgb(75,75,75);
  padding: 3px 6px; font-weight: bold;
}
QLabel#Label1 { color: white; font-weight: bold; }
QLabel#lbLocalStatus { color: rgb(221,205,4); font-weight: bold; }
QLabel#lbTotalCaption { color: silver; }
QTreeWidget#lvList:focus { border: 1px solid rgb(255,210,120); }
)";

}  // namespace

TTORDERRESULT::TTORDERRESULT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTORDERRESULT"));
  setWindowTitle(QStringLiteral("주문내역 확인"));
  UseUnhintedText(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(360, 306);
  setStyleSheet(QString::fromLatin1(kStyle) +
                DialogButtonStyle("rgb(255,160,60)", "rgb(214,106,0)"));

  auto* pnTrim = new QFrame(this);
  pnTrim->setObjectName(QStringLiteral("pnTrim"));
  pnTrim->setGeometry(12, 12, 336, 206);
  lvList = new QTreeWidget(pnTrim);
  lvList->setObjectName(QStringLiteral("lvList"));
  lvList->setAccessibleName(QStringLiteral("주문내역"));
  lvList->setGeometry(40, 10, 256, 186);
  lvList->setColumnCount(2);
  lvList->setHeaderLabels({QStringLiteral("사이즈"), QStringLiteral("수량")});
  lvList->setColumnWidth(0, 180);
  lvList->setColumnWidth(1, 70);
  lvList->setRootIsDecorated(false);
  lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvList->setAlternatingRowColors(true);
  lvList->header()->setSectionsClickable(false);
  lvList->header()->setSectionsMovable(false);
  lvList->header()->setStretchLastSection(true);  // no empty header strip beside "수량"
  lvList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* caption = new QLabel(QStringLiteral("총 인화 수량"), this);
  caption->setObjectName(QStringLiteral("lbTotalCaption"));
  caption->setGeometry(52, 226, 120, 22);
  lbLocalStatus = new QLabel(this);
  lbLocalStatus->setObjectName(QStringLiteral("lbLocalStatus"));
  lbLocalStatus->setGeometry(168, 226, 140, 22);
  lbLocalStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
  connect(btnOK, &QPushButton::clicked, this, [this] { done(kResultOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

void TTORDERRESULT::ShowSummary(const OrderSummary& summary) {
  lvList->clear();
  for (const SummaryRow& row : summary.rows) {
    auto* item = new QTreeWidgetItem(
        lvList, {QString::fromStdString(row.sizeName), QString::fromStdString(row.count)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  lbLocalStatus->setText(QString::fromStdString(summary.totalText));
}

int TTORDERRESULT::RowCount() const { return lvList->topLevelItemCount(); }

int TTORDERRESULT::Run() {
  if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  lvList->setFocus();
  const int r = exec();
  // The close button rejects (0): Cancel.
  return r == kResultOk ? kResultOk : kResultCancel;
}

int ConfirmOrder(QWidget* owner, const PhotoList& cart, const SizeTable& sizes, MessageAsker& asker,
                 const std::function<int(TTORDERRESULT&)>& run) {
  TTORDERRESULT dialog(owner);
  if (NeedsPaperFullWarning(cart, sizes) &&
      asker.Ask(kCaptionPrintShop, kTextPaperFullWarning, MessageIcon::Question,
                MessageButtons::OkCancel) != kResultOk)
    return kResultCancel;
  const OrderSummary summary = SummarizeOrder(cart, sizes);
  if (summary.rows.empty()) return kResultCancel;
  dialog.ShowSummary(summary);
  return run ? run(dialog) : dialog.Run();
}

}  // namespace brimvale
