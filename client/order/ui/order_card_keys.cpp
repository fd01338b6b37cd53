// The card area worked by keyboard: which part of which card has the focus, the keys that
// move it and act on it, and digits typed into a quantity.
#include <QFocusEvent>
#include <QKeyEvent>

#include "client/order/ui/order_card_accessible.h"
#include "client/order/ui/order_card_area.h"

namespace brimvale {

// The order matters: CommitTyped reads focus_ to say which quantity the digits belong to, so it
// has to run before focus_ changes.
void OrderCardArea::SetFocusPart(const CardFocus& focus) {
  CommitTyped();
  focus_ = ClampCardFocus(focus, cards_, SizeRows());
  ShowFocusedCard();
  TellFocus();
  RepaintCards();
}

// When the target is the current place nothing happens, and digits being typed stay open.
void OrderCardArea::MoveFocus(const CardFocus& to) {
  if (to == focus_) return;
  SetFocusPart(to);
}

void OrderCardArea::ShowFocusedCard() {
  if (cards_ <= 0) return;
  const QRect r = CardRect(focus_.card);
  // Centring the point and using half the card plus the gap as margin brings the whole card into
  // view: a card 100 high with a gap of 10 asks for 60 pixels above and below its centre.
  ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + kCardGap,
                r.height() / 2 + kCardGap);
}

void OrderCardArea::TellFocus() {
  if (hasFocus() && cards_ > 0) TellCardFocus(widget(), focus_);
}

void OrderCardArea::CommitTyped() {
  if (typed_.isEmpty()) return;
  const int value = typed_.toInt();
  // Cleared before the signal, so a slot that causes another commit, for instance by taking the
  // focus away, finds nothing left to send twice.
  typed_.clear();
  if (focus_.part == CardPart::Quantity && focus_.card < cards_)
    emit quantityTyped(focus_.card, focus_.sizeRow, value);
  RepaintCards();
}

// Keys and wheel send the same signal as a mouse release, so all three are handled by one
// receiver. The record is not changed here.
void OrderCardArea::StepQuantity(int m, int sizeRow, bool up) {
  emit cardReleased(m, CardHit{up ? CardAction::Increase : CardAction::Decrease, sizeRow});
}

void OrderCardArea::ActOnFocus() {
  // Copied first, since a slot may move the focus while the action runs.
  const int m = focus_.card;
  switch (focus_.part) {
    case CardPart::Quantity:
      CommitTyped();
      break;
    case CardPart::PaperType:
      ChoosePaperType(m);
      break;
    case CardPart::Revise:
      emit cardReleased(m, CardHit{CardAction::Revise, -1});
      break;
    case CardPart::Preview:
      emit cardReleased(m, CardHit{CardAction::Preview, -1});
      break;
    case CardPart::Delete:
      emit cardReleased(m, CardHit{CardAction::Delete, -1});
      break;
  }
  RepaintCards();
}

void OrderCardArea::keyPressEvent(QKeyEvent* event) {
  if (cards_ <= 0 || !cart_) {
    QScrollArea::keyPressEvent(event);
    return;
  }
  const int rows = SizeRows();
  const bool onQuantity = focus_.part == CardPart::Quantity;
  const QString text = event->text();
  switch (event->key()) {
    case Qt::Key_Left:
      MoveFocus(MoveCardFocus(focus_, -1, cards_, rows));
      break;
    case Qt::Key_Right:
      MoveFocus(MoveCardFocus(focus_, +1, cards_, rows));
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool up = event->key() == Qt::Key_Up;
      if (onQuantity && !(event->modifiers() & Qt::ControlModifier)) {
        // Digits go out before the step: after typing 12, Up sends quantityTyped with 12 and then
        // an Increase.
        CommitTyped();
        StepQuantity(focus_.card, focus_.sizeRow, up);
      } else {
        // Neighbouring rows are kCardsPerRow card numbers apart. On a quantity, Ctrl is needed to
        // get here, because plain Up and Down count prints.
        MoveFocus(MoveCardFocus(focus_, up ? -kCardsPerRow : kCardsPerRow, cards_, rows));
      }
      break;
    }
    case Qt::Key_Home:
      MoveFocus(MoveCardFocus(focus_, -cards_, cards_, rows));
      break;
    case Qt::Key_End:
      MoveFocus(MoveCardFocus(focus_, cards_, cards_, rows));
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // With a viewport of 500 and 200 per row of cards, a page is 2 rows, or 8 cards at four per
      // row. The minimum of 1 keeps the keys working when the viewport is lower than a card.
      const int page = std::max(1, viewport()->height() / (CardHeight(rows) + kCardGap));
      const int step = page * kCardsPerRow * (event->key() == Qt::Key_PageUp ? -1 : 1);
      MoveFocus(MoveCardFocus(focus_, step, cards_, rows));
      break;
    }
    case Qt::Key_Backspace:
      if (onQuantity && !typed_.isEmpty()) {
        typed_.chop(1);
        RepaintCards();
      }
      break;
    case Qt::Key_Escape:
      // With no digits to cancel, Escape is left to the parent, such as a dialog that closes on
      // it.
      if (typed_.isEmpty()) {
        event->ignore();
        return;
      }
      typed_.clear();
      RepaintCards();
      break;
    case Qt::Key_Delete:
      // Works from any part of the card. Digits are confirmed first, while the card is still
      // there.
      CommitTyped();
      emit cardReleased(focus_.card, CardHit{CardAction::Delete, -1});
      break;
    case Qt::Key_F4:
      if (focus_.part == CardPart::PaperType) ChoosePaperType(focus_.card);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      ActOnFocus();
      break;
    default:
      // isDigit also accepts digits of other scripts, which would not survive the cast to char;
      // the limit of 128 keeps 0 to 9.
      if (onQuantity && text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        typed_ = QString::fromStdString(
            TypeQuantityDigit(typed_.toStdString(), static_cast<char>(text[0].unicode())));
        RepaintCards();
        break;
      }
      QScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

bool OrderCardArea::focusNextPrevChild(bool next) {
  // Tab walks the parts of the card; past its last (first) part it leaves the area.
  if (hasFocus() && cards_ > 0) {
    CardFocus to = focus_;
    // Changes the local copy, and focus_ follows only if there was a further part; otherwise Tab
    // leaves the area.
    if (StepCardPart(to, SizeRows(), !next)) {
      SetFocusPart(to);
      return true;
    }
  }
  CommitTyped();
  return QScrollArea::focusNextPrevChild(next);
}

void OrderCardArea::focusInEvent(QFocusEvent* event) {
  QScrollArea::focusInEvent(event);
  // Coming back with Tab starts at the card's first part, with Shift+Tab at its last.
  if (event->reason() == Qt::TabFocusReason)
    focus_ = CardPartAt(focus_.card, 0, SizeRows());
  else if (event->reason() == Qt::BacktabFocusReason)
    focus_ = CardPartAt(focus_.card, CardPartCount(SizeRows()) - 1, SizeRows());
  // Also covers a card index left over from a larger cart. After a click or another reason the
  // remembered part is kept.
  focus_ = ClampCardFocus(focus_, cards_, SizeRows());
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
    ShowFocusedCard();
  TellFocus();
  RepaintCards();
}

void OrderCardArea::focusOutEvent(QFocusEvent* event) {
  // Leaving the area confirms typed digits rather than losing them.
  CommitTyped();
  QScrollArea::focusOutEvent(event);
  RepaintCards();
}

}  // namespace brimvale
