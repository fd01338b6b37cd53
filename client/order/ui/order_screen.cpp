/*
 * Connects the top panel and the card area to the order logic, which works on a cart the screen
 * borrows through Attach. Until Attach has supplied lists, the handlers that change the cart
 * return at once. After that a handler hands the cart to a free function, with the shared totals
 * where quantities are involved, and then refreshes the views itself. Attached() tests lists
 * alone, yet handlers dereference totals and asker too, so a context with lists must bring all
 * three.
 */
#include "client/order/ui/order_screen.h"

#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "client/order/card_geometry.h"
#include "client/order/cart_steps.h"
#include "client/order/counted_prints.h"
#include "client/order/order_workflow.h"
#include "client/order/ui/order_card_area.h"
#include "client/order/ui/order_fonts.h"
#include "client/order/ui/order_top_panel.h"
#include "client/order/ui/tt_trim.h"
#include "common/ui_texts.h"

namespace brimvale {
namespace {

constexpr const char* kTextPrintsPastTable =
    "다음 사진에는 지금의 사이즈표에 없는 사이즈의 수량이 있습니다. 이 수량은 합계와 주문에서 "
    "빠집니다.";

}  // namespace

// The table is kept by reference, so it must outlive the screen.
OrderScreen::OrderScreen(const SizeTable& sizes, QWidget* parent) : QFrame(parent), sizes_(sizes) {
  setObjectName(QStringLiteral("pnOrder"));
  setAccessibleName(QStringLiteral("주문 화면"));
  UseUnhintedText(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  topPanel_ = new OrderTopPanel(sizes, this);
  layout->addWidget(topPanel_);
  sbSelect = new OrderCardArea(this);
  layout->addWidget(sbSelect, 1);

  connect(sbSelect, &OrderCardArea::cardReleased, this, &OrderScreen::CardReleased);
  connect(sbSelect, &OrderCardArea::paperTypeChosen, this, &OrderScreen::PaperTypeChosen);
  connect(sbSelect, &OrderCardArea::quantityTyped, this, &OrderScreen::QuantityTyped);
  connect(topPanel_, &OrderTopPanel::quantityForAllChanged, this, &OrderScreen::QuantityForAll);
  connect(topPanel_, &OrderTopPanel::paperTypeForAllClicked, this, [this] {
    if (!Attached()) return;
    SetPaperTypeForAll(ctx_.lists->Cart, topPanel_->PaperTypeChoice());
    sbSelect->RepaintCards();
  });
  connect(topPanel_, &OrderTopPanel::reviseForAllClicked, this, [this](bool on) {
    if (!Attached()) return;
    SetReviseForAll(ctx_.lists->Cart, on, *ctx_.asker);
    sbSelect->RepaintCards();
  });
  connect(topPanel_, &OrderTopPanel::resetClicked, this, [this] {
    // Attached() is tested first because the call dereferences the context. When ResetOrder
    // returns false, editors, totals and cards stay as they are.
    if (!Attached() || !ResetOrder(ctx_.lists->Cart, *ctx_.totals, *ctx_.asker)) return;
    topPanel_->ZeroEditors();
    ShowTotals();
    sbSelect->RepaintCards();
  });
  connect(topPanel_, &OrderTopPanel::priceClicked, this, [this] {
    if (ctx_.showPrices) ctx_.showPrices();
  });
  // ctx_ is read when a preview opens, not here, so the thumbnails that Attach brings later are
  // seen.
  openPreview_ = [this](PhotoItem& photo) {
    OpenCropPreview(window(), photo, sizes_, ctx_.thumbnails);
  };
}

void OrderScreen::Attach(OrderContext context) {
  // A context without lists is dropped, and a later call can still attach. The card area receives
  // the addresses of Cart and sizes_, so both must stay in place while it uses them.
  if (Attached() || !context.lists) return;
  ctx_ = std::move(context);
  sbSelect->Attach(&ctx_.lists->Cart, &sizes_, ctx_.requestThumbnail);
}

QScrollArea* OrderScreen::CardArea() const { return sbSelect; }

PaperFinish OrderScreen::Finish() const { return topPanel_->Finish(); }

void OrderScreen::BuildCards() {
  sbSelect->BuildCards();
  ShowCartCount();
  // After the wait picture of the screen change has gone.
  QTimer::singleShot(0, this, &OrderScreen::TellPrintsPastTable);
}

void OrderScreen::TellPrintsPastTable() {
  if (!Attached()) return;
  // insert().second is true just the first time a photo goes in, so building the cards again does
  // not repeat its name. The table test runs first, so a photo without such prints is not marked
  // and can still be named later.
  PhotoList untold;
  for (PhotoItem* photo : ctx_.lists->Cart)
    if (HasPrintsPastTable(*photo, sizes_) && toldPastTable_.insert(photo).second)
      untold.push_back(photo);
  if (untold.empty()) return;
  ctx_.asker->Ask(
      kCaptionPrintShop,
      std::string(kTextPrintsPastTable) + "\r" + NamesWithPrintsPastTable(untold, sizes_),
      MessageIcon::Information, MessageButtons::Ok);
}

void OrderScreen::CartEmptied() {
  sbSelect->DestroyAllCards();
  topPanel_->ZeroEditors();
  if (ctx_.totals) ctx_.totals->Reset();
  ShowCartCount();
  ShowTotals();
}

void OrderScreen::RecomputeTotals() {
  if (!Attached()) return;
  // The qualified name reaches the free function, which the member of the same name would hide.
  brimvale::RecomputeTotals(ctx_.lists->Cart, sizes_, *ctx_.totals);
  ShowTotals();
}

void OrderScreen::ShowTotals() {
  if (ctx_.totals) topPanel_->ShowTotals(brimvale::ShowTotals(*ctx_.totals));
}

void OrderScreen::ShowCartCount() {
  topPanel_->ShowCounts(QString::number(ctx_.lists ? ctx_.lists->Cart.size() : 0));
}

void OrderScreen::QuantityForAll(int sizeRow, int value) {
  if (!Attached()) return;
  if (!SetQuantityForAll(ctx_.lists->Cart, sizeRow, value, sizes_, *ctx_.totals)) {
    // A negative entry: the editor goes back to 0, which sets the size to 0 for everyone.
    topPanel_->Editor(sizeRow)->setValue(0);
    // setValue(0) has already emitted valueChanged and run this method again with 0. That inner
    // run shows the totals and repaints, so nothing is left to do here.
    return;
  }
  ShowTotals();
  sbSelect->RepaintCards();
}

void OrderScreen::CardReleased(int m, const CardHit& hit) {
  if (!Attached() || m < 0 || m >= static_cast<int>(ctx_.lists->Cart.size())) return;
  PhotoItem& photo = *ctx_.lists->Cart[m];
  MessageAsker& asker = *ctx_.asker;
  switch (hit.action) {
    case CardAction::Preview: {
      if (HasCountedPrints(photo, sizes_))
        openPreview_(photo);
      else
        asker.Ask(kCaptionPrintShop, kTextChooseQuantityFirst, MessageIcon::Information,
                  MessageButtons::Ok);
      break;
    }
    case CardAction::Delete:
      if (RemoveFromCart(*ctx_.lists, static_cast<std::size_t>(m), sizes_, *ctx_.totals, asker)) {
        // m stands for a cart position, so the card to drop is the last one, not the m-th. With
        // five photos and m = 1, card 4 goes, and the repaint below lets cards 1 to 3 show the
        // photos that moved up.
        sbSelect->RemoveLastCard();
        ShowCartCount();
      }
      break;
    case CardAction::Revise:
      ToggleRevise(photo, asker);
      break;
    case CardAction::DateStamp:
      ToggleDateStamp(photo);
      break;
    case CardAction::Increase:
      IncreaseQuantity(photo, hit.sizeRow, sizes_, *ctx_.totals, asker);
      break;
    case CardAction::Decrease:
      DecreaseQuantity(photo, hit.sizeRow, sizes_, *ctx_.totals);
      break;
    case CardAction::None:
      break;
  }
  ShowTotals();
  sbSelect->RepaintCards();
  sbSelect->setFocus();
}

void OrderScreen::QuantityTyped(int m, int sizeRow, int value) {
  if (!Attached() || m < 0 || m >= static_cast<int>(ctx_.lists->Cart.size())) return;
  SetQuantity(*ctx_.lists->Cart[m], sizeRow, value, sizes_, *ctx_.totals, *ctx_.asker);
  ShowTotals();
  sbSelect->RepaintCards();
}

void OrderScreen::PaperTypeChosen(int m, int value) {
  if (!Attached() || m < 0 || m >= static_cast<int>(ctx_.lists->Cart.size())) return;
  // SetPaperType is given no totals, so a repaint is enough.
  SetPaperType(*ctx_.lists->Cart[m], value);
  sbSelect->RepaintCards();
}

}  // namespace brimvale
