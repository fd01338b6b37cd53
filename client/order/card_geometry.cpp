/*
 * Computes the order card's layout in plain integer pixels and tests points against it. CardHeight
 * feeds the grid functions, so placing, scrolling and hit testing agree only when they are given
 * the same number of size rows. CardAt finds the card from content coordinates; HitCardOnRelease
 * and HitsPaperTypeArrow then work with coordinates inside that card. The remaining functions
 * place the thumbnail, name and delete icon, and compare photo and paper proportions.
 */
#include "client/order/card_geometry.h"

#include <algorithm>

#include "common/rounding.h"

namespace brimvale {
namespace {

constexpr int T = kCardThumbBox;

// Strictly between: region borders belong to no region.
bool Inside(int v, int low, int high) { return low < v && v < high; }

// The first byte of the UTF-8 character that ends the text.
std::size_t LastCharStart(const std::string& s) {
  // The text must not be empty, as size() - 1 would wrap round. UTF-8 continuation bytes have the
  // form 10xxxxxx, and the loop steps back over them.
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

// Eight rows need 193 and stay at 200; nine rows need 213.
int CardHeight(int sizeRows) {
  // The paper-type box ends at 20 n + 27; keep the card's lower margin below it.
  return std::max(kCardBaseHeight, kCardRowPitch * sizeRows + 33);
}

CardPoint CardOrigin(int m, int sizeRows) {
  // With up to eight rows, card 5 is in column 1 of row 1, at x = 8 + 238 = 246 and y = 208.
  return {kCardGridLeft + (m % kCardsPerRow) * (kCardWidth + kCardGap),
          (m / kCardsPerRow) * (CardHeight(sizeRows) + kCardGap)};
}

int CardContentHeight(int count, int sizeRows) {
  if (count <= 0) return 0;
  // Rounds up, so 5 cards take 2 rows and, at the base height, 2 * 208 - 8 = 408 pixels.
  const int rows = (count + kCardsPerRow - 1) / kCardsPerRow;
  return rows * (CardHeight(sizeRows) + kCardGap) - kCardGap;
}

CardRange CardsInRows(int top, int height, int count, int sizeRows) {
  const int pitch = CardHeight(sizeRows) + kCardGap;
  if (count <= 0 || height <= 0) return {0, 0};
  const int firstRow = std::max(0, top / pitch);
  // The last visible pixel is top + height - 1. At pitch 208, top 200 and height 10 reach pixel
  // 209, so rows 0 and 1 give the range 0 to 8, cut to count.
  const int lastRow = std::max(0, (top + height - 1) / pitch);
  const int first = std::min(count, firstRow * kCardsPerRow);
  const int end = std::min(count, (lastRow + 1) * kCardsPerRow);
  return {first, end};
}

int CardAt(int x, int y, int count, int sizeRows) {
  // Division truncates toward zero, so a point just left of or above the grid would otherwise land
  // in column or row 0.
  if (x < kCardGridLeft || y < 0) return -1;
  const int col = (x - kCardGridLeft) / (kCardWidth + kCardGap);
  const int row = y / (CardHeight(sizeRows) + kCardGap);
  if (col >= kCardsPerRow) return -1;
  const CardPoint o = CardOrigin(row * kCardsPerRow + col, sizeRows);
  // The division counts the gap as part of the cell before it; this takes it out again.
  if (x >= o.x + kCardWidth || y >= o.y + CardHeight(sizeRows)) return -1;
  const int m = row * kCardsPerRow + col;
  return m < count ? m : -1;
}

CardPoint ThumbnailOrigin(int w, int h) {
  // A 100 x 67 picture lands at (10, 14), a 56 x 75 one at (32, 10).
  if (w > h) return {10, 10 + (75 - h) / 2};
  return {10 + (100 - w) / 2, 10};
}

std::string ShortenCardName(const std::string& name,
                            const std::function<int(const std::string&)>& measure, int* width) {
  std::string kept = name;
  int w = measure(kept);
  if (w <= kCardNameMaxWidth) {
    if (width) *width = w;
    return kept;
  }
  // Measures again after each removed character. The limit holds for the kept part alone; the two
  // dots are neither measured nor included in width.
  while (!kept.empty() && w > kCardNameMaxWidth) {
    kept.erase(LastCharStart(kept));
    w = measure(kept);
  }
  if (width) *width = w;
  return kept + "..";
}

// Puts the icon halfway into the space the text leaves of 100 pixels: a text 60 wide gives 15 + 60
// + 20 = 95.
int CardDeleteX(int resolutionWidth) { return 15 + resolutionWidth + (100 - resolutionWidth) / 2; }

int PaperBoxTop(int sizeRows) { return kCardRowPitch * sizeRows + 10; }

CardPoint PaperPopupPoint(int sizeRows) { return {T + 20, kCardRowPitch * sizeRows + 27}; }

bool HitsPaperTypeArrow(int x, int y, int sizeRows) {
  return Inside(x, T + 107, T + 117) &&
         Inside(y, kCardRowPitch * sizeRows + 13, kCardRowPitch * sizeRows + 23);
}

bool FitsWithoutCropping(int paperType, int long100, int short100, int photoWidth,
                         int photoHeight) {
  if (paperType >= kImageFullNoBorder) return true;
  if (short100 <= 0 || photoWidth <= 0 || photoHeight <= 0) return false;
  const double paper = 100.0 * long100 / short100;
  // Long side over short, so turning the photo changes nothing. 3008 x 2000 gives 150.4, rounded
  // to 150, and matches a paper of 15 to 10.
  const double photo = photoHeight < photoWidth ? 100.0 * photoWidth / photoHeight
                                                : 100.0 * photoHeight / photoWidth;
  return RoundHalfEven(paper) == RoundHalfEven(photo);
}

CardHit HitCardOnRelease(int x, int y, int cardDeleteX, int sizeRows) {
  if (Inside(x, 20, 100) && Inside(y, 130, 154)) return {CardAction::Preview};
  if (Inside(x, cardDeleteX, cardDeleteX + kCardDeleteIconWidth) && Inside(y, 110, 122))
    return {CardAction::Delete};
  if (Inside(x, 20, 100) && Inside(y, 160, 172)) return {CardAction::Revise};
  if (Inside(x, 20, 100) && Inside(y, 175, 187)) return {CardAction::DateStamp};
  for (int i = 0; i < sizeRows; ++i) {
    const int top = kCardRowPitch * i;
    if (Inside(x, T + 82, T + 92) && Inside(y, top + 6, top + 16)) return {CardAction::Increase, i};
    // Borders are excluded, so the two arrows meet without overlapping: in row 0, y 7 to 15
    // increases and 16 to 22 decreases.
    if (Inside(x, T + 83, T + 91) && Inside(y, top + 15, top + 23))
      return {CardAction::Decrease, i};
  }
  return {};
}

}  // namespace brimvale
