/*
 * Shows the cart as numbered cards painted on one content widget. CardGrid receives paint, mouse,
 * wheel and tooltip events, turns positions into a card number and a point inside that card, and
 * passes them to OrderCardArea, which holds the shared state: cart, sizes, card count, keyboard
 * focus and typed digits. Quantities and paper types are not written here; signals report what the
 * user asked for. Attach has to come before BuildCards, and a change in the card count is followed
 * by CardsChanged and a new content size, so that screen readers and the scroll range agree with
 * it.
 */
#include "client/order/ui/order_card_area.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <vector>

#include "client/order/card_marks.h"
#include "client/order/order_options.h"
#include "client/order/paper_types.h"
#include "client/order/ui/card_painter.h"
#include "client/order/ui/order_artwork.h"
#include "client/order/ui/order_card_accessible.h"

namespace brimvale {

// The content widget: paints the cards that its exposed region touches.
class CardGrid : public QWidget {
 public:
  explicit CardGrid(OrderCardArea* area) : QWidget(area), area_(area) {
    setObjectName(QStringLiteral("sbSelectCards"));
    setProperty("brimvaleCardGrid", true);  // described to screen readers by its cards
    // Qt then does not clear the background first, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, QColor(48, 48, 48));
    if (!area_->cart_ || !area_->sizes_) return;
    const int rows = area_->SizeRows();
    const CardRange range = CardsInRows(dirty.top(), dirty.height(), area_->cards_, rows);
    std::vector<PhotoItem*> missing;
    // The second bound guards against a cart that is shorter than the number of cards.
    for (int m = range.first; m < range.end && m < static_cast<int>(area_->cart_->size()); ++m) {
      const QRect r = area_->CardRect(m);
      // The range covers whole rows; this drops cards in those rows that lie beside the exposed
      // rectangle.
      if (!r.intersects(dirty)) continue;
      PhotoItem* photo = (*area_->cart_)[m];
      p.save();
      p.translate(r.topLeft());
      // Set after the translation, so it is in the card's own coordinates and keeps the card's
      // drawing from spilling over its neighbours.
      p.setClipRect(QRect(QPoint(0, 0), r.size()));
      const QImage thumb = photo->IsThumbReady() ? area_->Thumbnail(photo) : QImage();
      // A false result puts the photo on the list of thumbnails to request once painting is done.
      if (!PaintCard(p, *photo, thumb, *area_->sizes_, r.height())) missing.push_back(photo);
      if (m == area_->focus_.card && area_->hasFocus()) PaintFocus(p, *photo, r.size(), rows);
      p.restore();
    }
    // The loader serves its newest request first: the first card is asked for last, so the
    // cards in sight fill in reading order.
    if (area_->requestThumbnail_)
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) area_->requestThumbnail_(*it);
  }

  // The keyboard's card outlined, its part framed, and digits being typed shown in their box.
  void PaintFocus(QPainter& p, const PhotoItem& photo, const QSize& card, int rows) {
    const CardFocus& f = area_->focus_;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(226, 188, 10), 2));
    // The 2-pixel pen is centred on the outline, so the rectangle is inset to stay inside the
    // clip. On a card 100 wide the strokes cover 0 to 2 and 98 to 100.
    p.drawRect(QRect(QPoint(1, 1), card - QSize(2, 2)));
    const CardBox box = CardPartBox(f, rows, photo.CardDeleteX);
    if (f.part == CardPart::Quantity && !area_->typed_.isEmpty()) {
      const QRect inside(kCardThumbBox + 56, kCardRowPitch * f.sizeRow + 8, 26, 16);
      p.fillRect(inside, Qt::white);
      QFontMetrics fm(p.font());
      // The highlight is as wide as the digits plus 2, so typed text looks selected.
      p.fillRect(QRect(inside.left() + 1, inside.top() + 1, fm.horizontalAdvance(area_->typed_) + 2,
                       inside.height() - 2),
                 QColor(34, 139, 207));
      p.setPen(Qt::white);
      p.drawText(inside.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, area_->typed_);
    }
    p.setPen(QPen(QColor(255, 210, 120), 1, Qt::SolidLine));
    // A 1-pixel outline reaches one pixel past the given width and height; taking 1 off keeps the
    // frame on the box.
    p.drawRect(QRect(box.x, box.y, box.width - 1, box.height - 1));
  }

  void wheelEvent(QWheelEvent* event) override {
    // Over a quantity box the wheel counts prints; elsewhere it scrolls the area.
    const QPoint pos = event->position().toPoint();
    const int m = CardAt(pos.x(), pos.y(), area_->cards_, area_->SizeRows());
    const int delta = event->angleDelta().y();
    // An ignored wheel event goes on to the parent, and so to the area's own wheelEvent, which
    // scrolls.
    if (m < 0 || delta == 0) {
      event->ignore();
      return;
    }
    const QPoint local = pos - area_->CardRect(m).topLeft();
    const int row = QuantityBoxAt(local.x(), local.y(), area_->SizeRows());
    if (row < 0) {
      event->ignore();
      return;
    }
    event->accept();
    // Fine-grained wheels send less than a full step of 120 at a time, so the rest is carried
    // over: three turns of 40 make one step, and a single -300 makes two steps down and leaves
    // -60.
    area_->wheelRest_ += delta;
    while (std::abs(area_->wheelRest_) >= QWheelEvent::DefaultDeltasPerStep) {
      const bool up = area_->wheelRest_ > 0;
      area_->wheelRest_ +=
          up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
      area_->StepQuantity(m, row, up);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const int m = CardAt(pos.x(), pos.y(), area_->cards_, area_->SizeRows());
    // Focus is taken before PressOnCard, because TellFocus stays silent while the area lacks it.
    area_->setFocus(Qt::MouseFocusReason);
    if (m >= 0) area_->PressOnCard(m, pos - area_->CardRect(m).topLeft());
    area_->RepaintCards();
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    const int m = CardAt(pos.x(), pos.y(), area_->cards_, area_->SizeRows());
    if (m < 0 || !area_->cart_ || m >= static_cast<int>(area_->cart_->size())) return;
    const QPoint local = pos - area_->CardRect(m).topLeft();
    const PhotoItem* photo = (*area_->cart_)[m];
    // A click on a mark tells what it means at once, as resting on it does.
    const QString tip = area_->MarkTipAt(pos);
    // The tip and the hit are worked out before any slot runs. A slot may change the cart, so
    // neither photo nor m should be relied on after this signal.
    emit area_->cardReleased(
        m, HitCardOnRelease(local.x(), local.y(), photo->CardDeleteX, area_->SizeRows()));
    if (!tip.isEmpty()) QToolTip::showText(event->globalPosition().toPoint(), tip, this);
  }

  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = area_->MarkTipAt(help->pos());
    // Moving from a mark to a bare spot must also hide the tip that is still showing.
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }

 private:
  OrderCardArea* area_;
};

OrderCardArea::OrderCardArea(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("sbSelect"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("주문 사진 카드"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The content's size is set by UpdateContentSize, not stretched by the scroll area.
  setWidgetResizable(false);
  // Installed before the grid exists, so that the first query for the grid's interface already
  // finds the factory.
  InstallCardAccessibility();
  grid_ = new CardGrid(this);
  setWidget(grid_);
  verticalScrollBar()->setSingleStep(kScrollStep);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (throttle_.OnVerticalScroll()) RepaintCards();
  });
  // The menu runs its own event loop until it closes, so other events are handled before the
  // chooser returns. Closing it without a choice gives -1.
  chooser_ = [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PaperTypePopup"));
    const auto& names = PaperTypeNames();
    for (int v = 0; v < static_cast<int>(names.size()); ++v)
      menu.addAction(QString::fromStdString(names[v]))->setData(v);
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : -1;
  };
  UpdateContentSize();
}

// Both pointers are borrowed and must stay valid while attached. The card count is left as it was;
// new photos appear after BuildCards.
void OrderCardArea::Attach(const PhotoList* cart, const SizeTable* sizes,
                           std::function<void(PhotoItem*)> requestThumbnail) {
  cart_ = cart;
  sizes_ = sizes;
  requestThumbnail_ = std::move(requestThumbnail);
  UpdateContentSize();
}

int OrderCardArea::CardCount() const { return cards_; }

int OrderCardArea::SizeRows() const { return sizes_ ? SizeRowCount(*sizes_) : 0; }

int OrderCardArea::BuildCards() {
  if (!cart_) return 0;
  // One size change and one repaint for the whole batch.
  setUpdatesEnabled(false);
  int made = 0;
  for (std::size_t k = 0; k < cart_->size(); ++k) {
    PhotoItem* photo = (*cart_)[k];
    // Photos that already have a card are passed over. With five photos of which the first three
    // have cards, the last two get CardIndex 3 and 4, and the count goes from 3 to 5.
    if (photo->HasCard) continue;
    photo->CardIndex = static_cast<std::int32_t>(k);
    photo->HasCard = true;
    ++cards_;
    ++made;
  }
  CardsChanged(grid_);
  UpdateContentSize();
  setUpdatesEnabled(true);
  // Comes after updates are enabled again, since update() does nothing while they are off.
  RepaintCards();
  return made;
}

// Cards show the cart by position, so whichever photo leaves, it is the last place that goes: with
// photo 2 taken out of the cart, card 2 shows the one that followed. Typed digits are dropped
// without being sent, as their card may now show another photo.
void OrderCardArea::RemoveLastCard() {
  if (cards_ > 0) --cards_;
  typed_.clear();
  focus_ = ClampCardFocus(focus_, cards_, SizeRows());
  CardsChanged(grid_);
  UpdateContentSize();
  RepaintCards();
}

// The thumbnails are dropped too, since their keys are record addresses. HasCard is not reset on
// the records here, and BuildCards skips a record that still has it set.
void OrderCardArea::DestroyAllCards() {
  cards_ = 0;
  thumbs_.clear();
  typed_.clear();
  focus_ = ClampCardFocus(focus_, cards_, SizeRows());
  CardsChanged(grid_);
  UpdateContentSize();
  RepaintCards();
}

// In content coordinates, independent of scrolling. The index is not checked.
QRect OrderCardArea::CardRect(int m) const {
  const CardPoint o = CardOrigin(m, SizeRows());
  return {o.x, o.y, kCardWidth, CardHeight(SizeRows())};
}

void OrderCardArea::RepaintCards() {
  grid_->update();
  viewport()->update();
}

// Never smaller than the viewport, so the grid's dark background also fills the space around a
// short list.
void OrderCardArea::UpdateContentSize() {
  const int width =
      std::max(viewport()->width(), kCardGridLeft + kCardsPerRow * (kCardWidth + kCardGap));
  const int height =
      std::max(viewport()->height(), CardContentHeight(cards_, SizeRows()) + kCardGap);
  grid_->resize(width, height);
}

void OrderCardArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateContentSize();
}

void OrderCardArea::wheelEvent(QWheelEvent* event) {
  // One notch, one step, whatever the system's wheel setting.
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  QScrollBar* bar = verticalScrollBar();
  // A turn towards the user has a negative delta and moves the content 18 pixels on; the scroll
  // bar itself stops at its ends.
  bar->setValue(bar->value() + (delta < 0 ? kScrollStep : -kScrollStep));
  event->accept();
}

QImage OrderCardArea::Thumbnail(PhotoItem* photo) {
  // The stream's size tells whether an entry is current: a thumbnail that arrives or changes
  // length after caching is decoded again.
  if (CachedThumb* hit = thumbs_.object(photo); hit && hit->bytes == photo->ThumbStream.size())
    return hit->image;
  auto* entry = new CachedThumb{ThumbnailImage(*photo), photo->ThumbStream.size()};
  // Copied out before the insert because the cache owns the entry from then on and may delete it.
  // The copy shares its pixels, so it stays usable after an eviction.
  QImage image = entry->image;
  thumbs_.insert(photo, entry);
  return image;
}

// Used for both resting and clicking, so the two show the same text.
QString OrderCardArea::MarkTipAt(const QPoint& contentPos) const {
  if (!cart_ || !sizes_) return {};
  const int m = CardAt(contentPos.x(), contentPos.y(), cards_, SizeRows());
  if (m < 0 || m >= static_cast<int>(cart_->size())) return {};
  const PhotoItem& photo = *(*cart_)[m];
  if (!photo.IsThumbReady()) return {};  // an empty box: no marks drawn yet
  const QPoint local = contentPos - CardRect(m).topLeft();
  const CardMarkHit hit = CardMarkAt(local.x(), local.y(), SizeRows());
  if (hit.mark == CardMark::None) return {};
  return QString::fromStdString(CardMarkTip(hit, photo, (*sizes_)[hit.sizeRow]));
}

// Digits are confirmed while focus_ still names the box they were typed into; moving first would
// send them to the clicked card.
void OrderCardArea::PressOnCard(int m, const QPoint& local) {
  // The keyboard goes where the click lands: a clicked quantity box is the one typed into.
  CommitTyped();
  const int deleteX = m < static_cast<int>(cart_->size()) ? (*cart_)[m]->CardDeleteX : 0;
  CardFocus to = focus_;
  to.card = m;
  // A click that hits no part keeps the kind of part: from the delete mark of card 2, a click on a
  // bare spot of card 5 goes to the delete mark of card 5.
  if (auto part = CardPartAtPoint(m, local.x(), local.y(), SizeRows(), deleteX)) to = *part;
  focus_ = ClampCardFocus(to, cards_, SizeRows());
  TellFocus();
  // Last, because the menu holds up this call until it closes; by then the focus is already on the
  // clicked card.
  if (HitsPaperTypeArrow(local.x(), local.y(), SizeRows())) ChoosePaperType(m);
}

void OrderCardArea::ChoosePaperType(int m) {
  const CardPoint at = PaperPopupPoint(SizeRows());
  // The popup opens at a fixed point of the card, not at the pointer, so mouse and keyboard get it
  // in the same place.
  const QPoint global = grid_->mapToGlobal(CardRect(m).topLeft() + QPoint(at.x, at.y));
  const int value = chooser_ ? chooser_(global) : -1;
  if (value >= 0) emit paperTypeChosen(m, value);
}

}  // namespace brimvale
