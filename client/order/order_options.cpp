/*
 * Applies the order screen's choices to photo records and keeps the running totals in step with
 * them. Changes to one size's quantity pass through Account, so a record's old count must be taken
 * away before it is overwritten. RecomputeTotals rebuilds the totals from the cart, and ResetOrder
 * clears quantities and totals together. Where the user can decline, the question comes before
 * anything is changed.
 */
#include "client/order/order_options.h"

#include "common/number_format.h"
#include "common/ui_texts.h"

namespace brimvale {
namespace {

bool ValidRow(int i, const SizeTable& sizes) { return i >= 0 && i < SizeRowCount(sizes); }

// Adds (sign +1) or takes away (-1) `count` prints of size i of the photo.
void Account(const PhotoItem& photo, int i, long long count, int sign, const SizeTable& sizes,
             OrderTotals& totals) {
  totals.PrintCount += static_cast<int>(sign * count);
  // A later removal must find the same Quality as the addition did, or this count drifts. Taking
  // away 3 low-quality prints at 500 changes the three totals by -3, -3 and -1500.
  if (photo.Quality[i] == 0) totals.LowQualityCount += static_cast<int>(sign * count);
  totals.OrderPay += sign * count * sizes[i].UnitPrice;
}

}  // namespace

bool IncreaseQuantity(PhotoItem& photo, int i, const SizeTable& sizes, OrderTotals& totals,
                      MessageAsker& asker) {
  if (!ValidRow(i, sizes)) return false;
  // The question precedes both updates, so declining leaves record and totals as they were.
  if (photo.Quantity[i] == 0 && photo.Quality[i] == 0 &&
      asker.Ask(kCaptionQuantity, kTextLowQualityQuestion, MessageIcon::Question,
                MessageButtons::OkCancel) != kResultOk)
    return false;
  ++photo.Quantity[i];
  Account(photo, i, 1, +1, sizes, totals);
  return true;
}

void DecreaseQuantity(PhotoItem& photo, int i, const SizeTable& sizes, OrderTotals& totals) {
  if (!ValidRow(i, sizes) || photo.Quantity[i] <= 0) return;
  --photo.Quantity[i];
  Account(photo, i, 1, -1, sizes, totals);
}

bool SetQuantity(PhotoItem& photo, int i, int value, const SizeTable& sizes, OrderTotals& totals,
                 MessageAsker& asker) {
  if (!ValidRow(i, sizes) || value < 0) return false;
  const int old = photo.Quantity[i];
  if (value == old) return true;
  if (value > old && !IncreaseQuantity(photo, i, sizes, totals, asker)) return false;
  // The first print went through the question; the rest follow silently, as further presses.
  const int now = photo.Quantity[i];
  // Going from 0 to 5, IncreaseQuantity has already counted 1, so 1 is taken away and 5 added.
  // Going from 5 to 2 skips it and swaps 5 for 2.
  Account(photo, i, now, -1, sizes, totals);
  photo.Quantity[i] = value;
  Account(photo, i, value, +1, sizes, totals);
  return true;
}

bool SetQuantityForAll(const PhotoList& cart, int i, int value, const SizeTable& sizes,
                       OrderTotals& totals) {
  if (value < 0) return false;
  // A row outside the table is no error here: nothing changes, and false is left to mean a
  // negative value.
  if (!ValidRow(i, sizes)) return true;
  for (PhotoItem* photo : cart) {
    Account(*photo, i, photo->Quantity[i], -1, sizes, totals);
    photo->Quantity[i] = value;
    Account(*photo, i, value, +1, sizes, totals);
  }
  return true;
}

void ToggleRevise(PhotoItem& photo, MessageAsker& asker) {
  photo.Revise = !photo.Revise;
  if (photo.Revise)
    asker.Ask(kCaptionPrint, kTextReviseNotice, MessageIcon::Information, MessageButtons::Ok);
}

void ToggleDateStamp(PhotoItem& photo) { photo.DateStamp = !photo.DateStamp; }

void SetPaperType(PhotoItem& photo, int value) {
  if (value >= kPaperFullNoBorder && value <= kImageFullBorder) photo.PaperType = value;
}

int PaperTypeFromRadios(bool imageFull, bool withBorder) {
  // The sums match PaperTypeValue: image-full with border is 2 + 1 = 3, kImageFullBorder.
  return (imageFull ? 2 : 0) + (withBorder ? 1 : 0);
}

void SetPaperTypeForAll(const PhotoList& cart, int value) {
  for (PhotoItem* photo : cart) SetPaperType(*photo, value);
}

void SetReviseForAll(const PhotoList& cart, bool checked, MessageAsker& asker) {
  if (checked)
    asker.Ask(kCaptionPrint, kTextReviseNotice, MessageIcon::Information, MessageButtons::Ok);
  for (PhotoItem* photo : cart) photo->Revise = checked;
}

// With CropSet at 0, CropEntry gives "null" for every size.
void ClearCrops(PhotoItem& photo) {
  for (SizeArray* a : {&photo.CropLeft, &photo.CropTop, &photo.CropWidth, &photo.CropHeight,
                       &photo.DragX, &photo.DragY, &photo.CropSet})
    a->fill(0);
}

bool ResetOrder(const PhotoList& cart, OrderTotals& totals, MessageAsker& asker) {
  if (asker.Ask(kCaptionReset, kTextResetQuestion, MessageIcon::Question,
                MessageButtons::OkCancelDefaultCancel) != kResultOk)
    return false;
  for (PhotoItem* photo : cart) {
    ClearCrops(*photo);
    photo->Quantity.fill(0);
  }
  // Zeroing the totals directly, without Account, fits because each cart photo's quantities are
  // now zero in all slots.
  totals.Reset();
  return true;
}

// The photo keeps its quantities, so a second call would subtract them again.
void RemoveFromTotals(const PhotoItem& photo, const SizeTable& sizes, OrderTotals& totals) {
  for (int i = 0; i < SizeRowCount(sizes); ++i)
    Account(photo, i, photo.Quantity[i], -1, sizes, totals);
}

// Starting from zero makes the result depend only on the present quantities, Quality and prices,
// so repeated calls agree.
void RecomputeTotals(const PhotoList& cart, const SizeTable& sizes, OrderTotals& totals) {
  totals.Reset();
  for (const PhotoItem* photo : cart)
    for (int i = 0; i < SizeRowCount(sizes); ++i)
      Account(*photo, i, photo->Quantity[i], +1, sizes, totals);
}

TotalsTexts ShowTotals(const OrderTotals& totals) {
  return {std::to_string(totals.LowQualityCount), FormatCount(totals.OrderPay)};
}

}  // namespace brimvale
