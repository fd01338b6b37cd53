#pragma once
// The order card's geometry: where card m stands in the grid, where its parts are drawn, and
// which part a click inside it hits. Coordinates are inside the card unless said otherwise.
#include <functional>
#include <string>

#include "client/order/photo_item.h"

namespace brimvale {

constexpr int kCardWidth = 230;
constexpr int kCardBaseHeight = 200;  // room for eight size rows
constexpr int kCardGap = 8;
constexpr int kCardsPerRow = 4;
constexpr int kCardGridLeft = 8;
constexpr int kCardThumbBox = 100;  // T: the thumbnail box's width
constexpr int kCardRowPitch = 20;
constexpr int kCardNameMaxWidth = kCardThumbBox - 3;  // 97
constexpr int kCardDeleteIconWidth = 11;

struct CardPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CardPoint&) const = default;
};

// A card is 200 high; a table of more than eight size rows makes it taller so that every row
// and the paper-type box below them stay inside it.
int CardHeight(int sizeRows);
// Top-left corner of card m (0-based) in the card area's content.
CardPoint CardOrigin(int m, int sizeRows);
// Height of the content holding `count` cards (no gap below the last row).
int CardContentHeight(int count, int sizeRows);
// The cards that intersect the content rows [top, top + height): first and one past last.
struct CardRange {
  int first = 0;
  int end = 0;
};
CardRange CardsInRows(int top, int height, int count, int sizeRows);
// The card under a content point, or -1 (gaps and places after the last card hit nothing).
int CardAt(int x, int y, int count, int sizeRows);

// Thumbnail of w x h: centred in the 100 x 75 box at (10, 10) along its short direction.
CardPoint ThumbnailOrigin(int w, int h);
// The file name cut to at most 97 pixels (whole characters) with ".." appended when it was
// cut; width receives the width of the kept part, which centres it.
std::string ShortenCardName(const std::string& name,
                            const std::function<int(const std::string&)>& measure, int* width);
// The delete icon's left edge beside a resolution text of width wr (stored as CardDeleteX).
int CardDeleteX(int resolutionWidth);
// Top of the paper-type box below n size rows.
int PaperBoxTop(int sizeRows);
// Where the paper-type popup opens (card coordinates).
CardPoint PaperPopupPoint(int sizeRows);
// The press that opens the paper-type popup: on the box's arrow.
bool HitsPaperTypeArrow(int x, int y, int sizeRows);

// True when the photo prints on a paper without being cut: image-full framing, or the
// paper's long/short proportion equals the photo's (both x 100, rounded half to even).
bool FitsWithoutCropping(int paperType, int long100, int short100, int photoWidth, int photoHeight);

enum class CardAction { None, Preview, Delete, Revise, DateStamp, Increase, Decrease };
struct CardHit {
  CardAction action = CardAction::None;
  int sizeRow = -1;  // for Increase and Decrease
  bool operator==(const CardHit&) const = default;
};
// What a left-button release at (x, y) does; the first matching region wins, borders hit
// nothing.
CardHit HitCardOnRelease(int x, int y, int cardDeleteX, int sizeRows);

}  // namespace brimvale
