#pragma once
// The cart's own steps: the selection box poured into it, emptied, and the quantity checks
// before an order.
#include <cstddef>

#include "client/order/order_totals.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"

namespace brimvale {

// The selection box poured into the cart: its records without a card are appended to Cart
// (cards are built for them afterwards), and the box is emptied.
void TransferToCart(PhotoLists& lists);

// Asks, then takes every photo out of the cart with its quantities cleared (crop and
// options stay). Returns true when the cart was emptied.
bool EmptyCart(PhotoLists& lists, MessageAsker& asker);

// After the card's delete icon: asks, then takes Cart element k out with its prints taken out
// of the totals (the record keeps its quantities and options). True when it was removed; the
// caller then removes the last card.
bool RemoveFromCart(PhotoLists& lists, std::size_t k, const SizeTable& sizes, OrderTotals& totals,
                    MessageAsker& asker);

// The quantity checks before an order: no prints at all, or photos without prints that count
// under the table (HasCountedPrints). False (after telling the user) when the order must wait.
bool CheckOrderQuantities(const PhotoLists& lists, int printCount, const SizeTable& sizes,
                          MessageAsker& asker);

}  // namespace brimvale
