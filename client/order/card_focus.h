#pragma once
// Where the keyboard is on the order cards: one card, and one of its parts. Tab walks the
// parts of a card in reading order (the quantity of each size, the paper type, the brightness
// box, the preview button, the delete mark); the arrows go from card to card, Up and Down
// change a quantity instead while a quantity has the keyboard.
#include <optional>
#include <string>

namespace brimvale {

enum class CardPart { Quantity, PaperType, Revise, Preview, Delete };

struct CardFocus {
  int card = 0;
  CardPart part = CardPart::Quantity;
  int sizeRow = 0;  // for CardPart::Quantity
  bool operator==(const CardFocus&) const = default;
};

// How many parts a card has with n size rows, and the part at a Tab position.
int CardPartCount(int sizeRows);
CardFocus CardPartAt(int card, int index, int sizeRows);
int CardPartIndex(const CardFocus& focus, int sizeRows);

// The next (or previous) part of the same card; false past its last (first) part.
bool StepCardPart(CardFocus& focus, int sizeRows, bool backward);
// `delta` cards on (negative: back), held inside [0, count); the part is kept.
CardFocus MoveCardFocus(CardFocus focus, int delta, int count, int sizeRows);
// The focus kept on an existing card after the cart changed (card count `count`).
CardFocus ClampCardFocus(CardFocus focus, int count, int sizeRows);

struct CardBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CardBox&) const = default;
};
// Where a part is drawn inside its card (the focus frame goes round it).
CardBox CardPartBox(const CardFocus& focus, int sizeRows, int cardDeleteX);
// The size row whose quantity box holds the point (card coordinates), or -1.
int QuantityBoxAt(int x, int y, int sizeRows);
// The part of card `card` that a click at the point puts the keyboard on (a quantity box with
// its arrows, or a part's framed box); nullopt elsewhere on the card.
std::optional<CardFocus> CardPartAtPoint(int card, int x, int y, int sizeRows, int cardDeleteX);

// The digits typed into a quantity box: at most four, leading zeros dropped.
std::string TypeQuantityDigit(const std::string& typed, char digit);

}  // namespace brimvale
