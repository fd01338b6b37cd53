/*
 * Moves photos into and out of the cart and checks quantities before an order. The steps that
 * discard something ask first and change nothing unless the answer is OK. They alter the lists and
 * the records' card fields but do not free a record. TransferToCart relies on HasCard being
 * cleared whenever a photo leaves the cart, because it passes over records that still have a card.
 */
#include "client/order/cart_steps.h"

#include <algorithm>
#include <string>

#include "client/order/counted_prints.h"
#include "client/order/order_options.h"
#include "common/ui_texts.h"

namespace brimvale {

void TransferToCart(PhotoLists& lists) {
  for (PhotoItem* item : lists.SelectBox) {
    // A record is never in both lists; the test keeps a damaged state from doubling it.
    if (!item->HasCard && std::find(lists.Cart.begin(), lists.Cart.end(), item) == lists.Cart.end())
      lists.Cart.push_back(item);
  }
  // Records passed over above leave the box too.
  lists.SelectBox.clear();
}

bool EmptyCart(PhotoLists& lists, MessageAsker& asker) {
  if (asker.Ask(kCaptionPrint, kTextEmptyCartQuestion, MessageIcon::Question,
                MessageButtons::OkCancelDefaultCancel) != kResultOk)
    return false;
  for (PhotoItem* item : lists.Cart) {
    item->HasCard = false;
    item->CardIndex = -1;
    item->Quantity.fill(0);
  }
  lists.Cart.clear();
  return true;
}

bool RemoveFromCart(PhotoLists& lists, std::size_t k, const SizeTable& sizes, OrderTotals& totals,
                    MessageAsker& asker) {
  // An index past the end is refused before the user is asked anything.
  if (k >= lists.Cart.size()) return false;
  if (asker.Ask(kCaptionPrintShop, kTextRemovePhotoQuestion, MessageIcon::Question,
                MessageButtons::OkCancelDefaultCancel) != kResultOk)
    return false;
  PhotoItem* photo = lists.Cart[k];
  photo->HasCard = false;
  photo->CardIndex = -1;
  // Needs the quantities still in the record, so they are not cleared beforehand; the pointer
  // stays valid because erase removes only the list entry.
  RemoveFromTotals(*photo, sizes, totals);
  lists.Cart.erase(lists.Cart.begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

bool CheckOrderQuantities(const PhotoLists& lists, int printCount, const SizeTable& sizes,
                          MessageAsker& asker) {
  if (printCount <= 0) {
    asker.Ask(kCaptionPrintShop, kTextSetQuantityFirst, MessageIcon::Information,
              MessageButtons::Ok);
    return false;
  }
  std::string names;
  for (const PhotoItem* item : lists.Cart) {
    // Looks at counted prints, so a photo with prints solely in slots past the table is named as
    // missing them.
    if (HasCountedPrints(*item, sizes)) continue;
    if (!names.empty()) names += ",";
    names += item->FileName;
  }
  if (names.empty()) return true;
  asker.Ask(kCaptionPrintShop, std::string(kTextMissingQuantity) + "\r" + names,
            MessageIcon::Information, MessageButtons::Ok);
  return false;
}

}  // namespace brimvale
