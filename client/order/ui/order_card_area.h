#pragma once
// The card area sbSelect: a scrolling grid of order cards, four per row. Cards are not widgets:
// card m is a place in the grid that paints Cart element m, and only the cards inside the
// visible rows are painted, so a cart of a thousand photos opens and scrolls at once.
// The keyboard works the cards as the mouse does: the arrows go from card to card, Tab walks a
// card's parts, and a quantity takes typed digits, Up and Down, and the wheel.
#include <QCache>
#include <QScrollArea>
#include <functional>

#include "client/order/card_focus.h"
#include "client/order/card_geometry.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "client/order/scroll_throttle.h"

namespace brimvale {

class CardGrid;

class OrderCardArea : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kScrollStep = 18;

  explicit OrderCardArea(QWidget* parent = nullptr);

  // The cart the cards show, the size table, and the loader's queue for missing thumbnails.
  void Attach(const PhotoList* cart, const SizeTable* sizes,
              std::function<void(PhotoItem*)> requestThumbnail);

  // Number of cards; card m shows Cart element m.
  int CardCount() const;
  // BuildCards: a card for every cart photo without one; returns how many were made.
  int BuildCards();
  void RemoveLastCard();
  void DestroyAllCards();
  // Where card m is in the area's content.
  QRect CardRect(int m) const;
  // Repaints every visible card.
  void RepaintCards();
  // What the mark under a point of the content means (its tooltip); empty off the marks.
  QString MarkTipAt(const QPoint& contentPos) const;

  // The card and part the keyboard is on, and the digits typed into a quantity so far.
  const CardFocus& Focus() const { return focus_; }
  void SetFocusPart(const CardFocus& focus);
  const QString& TypedQuantity() const { return typed_; }
  const PhotoList* Cart() const { return cart_; }
  const SizeTable* Sizes() const { return sizes_; }

  // The paper-type popup: returns the chosen PaperType (0..3), or -1 when none was chosen.
  // Replaced by tests; by default a menu at the screen point.
  using PaperTypeChooser = std::function<int(const QPoint& globalPos)>;
  void SetPaperTypeChooser(PaperTypeChooser chooser) { chooser_ = std::move(chooser); }

 signals:
  // A left-button release on card m hitting a region (also CardAction::None).
  void cardReleased(int m, CardHit hit);
  // The paper-type popup of card m gave a value.
  void paperTypeChosen(int m, int value);
  // Digits typed into card m's quantity of a size, confirmed.
  void quantityTyped(int m, int sizeRow, int value);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class CardGrid;
  void UpdateContentSize();
  int SizeRows() const;
  QImage Thumbnail(PhotoItem* photo);
  void PressOnCard(int m, const QPoint& local);
  void ChoosePaperType(int m);
  // Moves the keyboard (typed digits confirmed first) and shows the card.
  void MoveFocus(const CardFocus& to);
  void CommitTyped();
  void ActOnFocus();
  void ShowFocusedCard();
  void TellFocus();
  // One step of a quantity from a key or the wheel.
  void StepQuantity(int m, int sizeRow, bool up);

  CardGrid* grid_ = nullptr;
  const PhotoList* cart_ = nullptr;
  const SizeTable* sizes_ = nullptr;
  std::function<void(PhotoItem*)> requestThumbnail_;
  PaperTypeChooser chooser_;
  int cards_ = 0;
  CardFocus focus_;
  QString typed_;
  int wheelRest_ = 0;  // wheel turn not yet a whole step
  ScrollRepaintThrottle throttle_;
  struct CachedThumb {
    QImage image;
    std::size_t bytes = 0;
  };
  QCache<const PhotoItem*, CachedThumb> thumbs_{400};
};

}  // namespace brimvale
