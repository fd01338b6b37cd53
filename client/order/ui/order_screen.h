#pragma once
// The order screen pnOrder: the top panel Panel7 and the card area sbSelect, wired to the
// order logic. The main window attaches the cart, totals and message boxes before it first
// builds cards, and calls the cart steps it owns (BuildCards, CartEmptied, RecomputeTotals).
#include <QFrame>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "client/library/thumbnail.h"
#include "client/order/order_options.h"
#include "client/order/order_totals.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"

class QScrollArea;

namespace brimvale {

class OrderCardArea;
class OrderTopPanel;
struct CardHit;

struct OrderContext {
  PhotoLists* lists = nullptr;
  OrderTotals* totals = nullptr;
  MessageAsker* asker = nullptr;
  std::function<void(PhotoItem*)> requestThumbnail;  // puts a record first in the loader's queue
  std::function<void()> showPrices;                  // the service's price page (optional)
  std::shared_ptr<const ThumbnailMaker> thumbnails;  // for the crop preview (none: cache off)
};

class OrderScreen : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;

  explicit OrderScreen(const SizeTable& sizes, QWidget* parent = nullptr);

  // Once; later calls change nothing.
  void Attach(OrderContext context);
  bool Attached() const { return ctx_.lists != nullptr; }

  QScrollArea* CardArea() const;
  OrderCardArea* Cards() const { return sbSelect; }
  OrderTopPanel* TopPanel() const { return topPanel_; }
  PaperFinish Finish() const;

  // The cards of the cart photos without one, and the photo count. Cart photos holding prints
  // in sizes past the table are named to the user once, after the screen has shown.
  void BuildCards();
  // After EmptyCart: no cards, editors and totals at 0.
  void CartEmptied();
  // The totals derived from the cart and shown (a kept restored cart).
  void RecomputeTotals();
  void ShowTotals();

  // How a card's preview opens the crop preview (tests replace it).
  using CropPreviewOpener = std::function<void(PhotoItem&)>;
  void SetCropPreviewOpener(CropPreviewOpener opener) { openPreview_ = std::move(opener); }

 private:
  void CardReleased(int m, const CardHit& hit);
  void PaperTypeChosen(int m, int value);
  void QuantityForAll(int sizeRow, int value);
  void ShowCartCount();
  void TellPrintsPastTable();

  const SizeTable& sizes_;
  OrderContext ctx_;
  OrderTopPanel* topPanel_ = nullptr;
  OrderCardArea* sbSelect = nullptr;
  CropPreviewOpener openPreview_;
  std::unordered_set<const PhotoItem*> toldPastTable_;
};

}  // namespace brimvale
