/*
 * Maps the keyboard's place on an order card to a Tab index and back, and to the box drawn round
 * it. Quantities take the first indices and the four fixed parts follow, so the number of size
 * rows shifts those four and has to be the card's current one in every call. StepCardPart goes
 * through the index in both directions, while CardPartAtPoint turns a click into the same kind of
 * focus. Nothing is stored here; callers hold the focus.
 */
#include "client/order/card_focus.h"

#include <algorithm>

#include "client/order/card_geometry.h"

namespace brimvale {
namespace {

constexpr int T = kCardThumbBox;
constexpr int kPartsAfterSizes = 4;  // paper type, brightness, preview, delete
constexpr std::size_t kMaxTypedDigits = 4;

}  // namespace

int CardPartCount(int sizeRows) { return std::max(0, sizeRows) + kPartsAfterSizes; }

CardFocus CardPartAt(int card, int index, int sizeRows) {
  const int rows = std::max(0, sizeRows);
  // There are at least four parts even without size rows, so the clamp's upper bound is never
  // below its lower one.
  index = std::clamp(index, 0, CardPartCount(rows) - 1);
  if (index < rows) return {card, CardPart::Quantity, index};
  // This order has to match the offsets in CardPartIndex, or Tab would jump or get stuck.
  static constexpr CardPart kTail[kPartsAfterSizes] = {CardPart::PaperType, CardPart::Revise,
                                                       CardPart::Preview, CardPart::Delete};
  return {card, kTail[index - rows], 0};
}

int CardPartIndex(const CardFocus& focus, int sizeRows) {
  const int rows = std::max(0, sizeRows);
  switch (focus.part) {
    case CardPart::Quantity:
      // Without size rows this gives 0, the index the paper type then has too.
      return std::clamp(focus.sizeRow, 0, std::max(0, rows - 1));
    case CardPart::PaperType:
      return rows;
    case CardPart::Revise:
      return rows + 1;
    case CardPart::Preview:
      return rows + 2;
    case CardPart::Delete:
      return rows + 3;
  }
  return 0;
}

bool StepCardPart(CardFocus& focus, int sizeRows, bool backward) {
  const int index = CardPartIndex(focus, sizeRows) + (backward ? -1 : 1);
  // The focus stays untouched at either end. With 3 size rows there are 7 parts, so stepping
  // forward from Delete (6) gives 7 and returns false.
  if (index < 0 || index >= CardPartCount(sizeRows)) return false;
  focus = CardPartAt(focus.card, index, sizeRows);
  return true;
}

CardFocus MoveCardFocus(CardFocus focus, int delta, int count, int sizeRows) {
  // With no cards, count - 1 would put the clamp's upper bound below 0, which std::clamp does not
  // allow; the focus goes to card 0 instead.
  if (count <= 0) return ClampCardFocus(focus, count, sizeRows);
  focus.card = std::clamp(focus.card + delta, 0, count - 1);
  return focus;
}

CardFocus ClampCardFocus(CardFocus focus, int count, int sizeRows) {
  focus.card = std::clamp(focus.card, 0, std::max(0, count - 1));
  // When the table shrinks, a quantity focus falls back to the last row: row 5 of a table now 3
  // rows long becomes row 2. Without rows it goes to the paper type.
  if (focus.part == CardPart::Quantity && (sizeRows <= 0 || focus.sizeRow >= sizeRows))
    focus = sizeRows > 0 ? CardFocus{focus.card, CardPart::Quantity, sizeRows - 1}
                         : CardFocus{focus.card, CardPart::PaperType, 0};
  return focus;
}

CardBox CardPartBox(const CardFocus& focus, int sizeRows, int cardDeleteX) {
  switch (focus.part) {
    case CardPart::Quantity: {
      const int y = kCardRowPitch * focus.sizeRow;
      // Frames are 22 high on a pitch of 20, so neighbours overlap by two pixels; clicks are
      // therefore tested with the narrower QuantityBoxAt.
      return {T + 53, y + 5, 43, 22};
    }
    case CardPart::PaperType: {
      const int yb = PaperBoxTop(sizeRows);
      return {T + 18, yb - 2, 107, 22};
    }
    case CardPart::Revise:
      return {17, 157, 86, 18};
    case CardPart::Preview:
      return {18, 128, 84, 23};
    case CardPart::Delete:
      return {cardDeleteX - 2, 108, kCardDeleteIconWidth + 4, 16};
  }
  return {};
}

int QuantityBoxAt(int x, int y, int sizeRows) {
  if (x < T + 55 || x > T + 93) return -1;
  for (int i = 0; i < sizeRows; ++i) {
    const int top = kCardRowPitch * i + 7;
    // Both ends count: row 0 covers y 7 to 24 and row 1 covers 27 to 44, with 25 and 26 in
    // neither.
    if (y >= top && y <= top + 17) return i;
  }
  return -1;
}

std::optional<CardFocus> CardPartAtPoint(int card, int x, int y, int sizeRows, int cardDeleteX) {
  const int rows = std::max(0, sizeRows);
  if (const int row = QuantityBoxAt(x, y, rows); row >= 0)
    return CardFocus{card, CardPart::Quantity, row};
  // Starts behind the quantities, which were settled above.
  for (int index = rows; index < CardPartCount(rows); ++index) {
    const CardFocus part = CardPartAt(card, index, rows);
    const CardBox box = CardPartBox(part, rows, cardDeleteX);
    if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) return part;
  }
  return std::nullopt;
}

std::string TypeQuantityDigit(const std::string& typed, char digit) {
  if (digit < '0' || digit > '9') return typed;
  // A lone zero is replaced, not extended: "0" then "5" gives "5". A fifth digit leaves the text
  // as it was.
  if (typed == "0") return std::string(1, digit);
  if (typed.size() >= kMaxTypedDigits) return typed;
  return typed + digit;
}

}  // namespace brimvale
