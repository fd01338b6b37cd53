#pragma once
// The two marks of every size row on an order card, the grade (X, △, ○) and the crop mark,
// and what each says when the pointer rests on it or a click lands on it.
#include <string>

#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

enum class CardMark { None, Grade, Crop };
struct CardMarkHit {
  CardMark mark = CardMark::None;
  int sizeRow = -1;
  bool operator==(const CardMarkHit&) const = default;
};

// The mark under (x, y) inside a card with sizeRows size rows.
CardMarkHit CardMarkAt(int x, int y, int sizeRows);

// What the mark means for this photo in that size, in the words of the status line's
// footnote and the paper-full warning; empty for no mark.
std::string CardMarkTip(const CardMarkHit& hit, const PhotoItem& photo, const PrintSize& size);

// Both marks of a size row in a few words, for a screen reader: "A4: 비권장(X), 일부 잘림".
std::string CardMarksMeaning(const PhotoItem& photo, const PrintSize& size, int sizeRow);

}  // namespace brimvale
