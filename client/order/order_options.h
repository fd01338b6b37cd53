#pragma once
// A photo's order on the order screen: prints per size, framing and border, brightness and
// date stamp, and the running totals the screen keeps while the user works. The bulk setters
// of the top panel apply once to the photos in the cart at that moment.
#include <string>

#include "client/order/counted_prints.h"
#include "client/order/order_totals.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"

namespace brimvale {

// The paper finish of the whole order ("유광" / "무광"); glossy until the user changes it.
enum class PaperFinish { Glossy, Matte };

// One more print of size i. The first print of a low-resolution size asks first; false when
// the user declined (nothing changes).
bool IncreaseQuantity(PhotoItem& photo, int i, const SizeTable& sizes, OrderTotals& totals,
                      MessageAsker& asker);
// One print fewer of size i; nothing at 0.
void DecreaseQuantity(PhotoItem& photo, int i, const SizeTable& sizes, OrderTotals& totals);
// Size i set to `value` prints (typed into a card's box) by the rules of the arrows: going up
// from 0 on a low-resolution size asks first, and nothing goes below 0. False when the user
// declined or the value is negative (nothing changes).
bool SetQuantity(PhotoItem& photo, int i, int value, const SizeTable& sizes, OrderTotals& totals,
                 MessageAsker& asker);

// Every cart photo gets `value` prints of size i, without questions. A negative value changes
// nothing and returns false: the editor goes back to 0, which runs this again with 0.
bool SetQuantityForAll(const PhotoList& cart, int i, int value, const SizeTable& sizes,
                       OrderTotals& totals);

void ToggleRevise(PhotoItem& photo, MessageAsker& asker);
void ToggleDateStamp(PhotoItem& photo);
void SetPaperType(PhotoItem& photo, int value);

// The PaperType the two radio pairs of the top panel stand for.
int PaperTypeFromRadios(bool imageFull, bool withBorder);
void SetPaperTypeForAll(const PhotoList& cart, int value);
// checked: the state of the brightness check box after the click.
void SetReviseForAll(const PhotoList& cart, bool checked, MessageAsker& asker);

// Every crop array of the photo (all 12 sizes) back to 0: windows are centred again.
void ClearCrops(PhotoItem& photo);
// Asks, then clears quantities and crops of every cart photo and the totals (options stay).
// False when the user declined.
bool ResetOrder(const PhotoList& cart, OrderTotals& totals, MessageAsker& asker);

void RemoveFromTotals(const PhotoItem& photo, const SizeTable& sizes, OrderTotals& totals);
void RecomputeTotals(const PhotoList& cart, const SizeTable& sizes, OrderTotals& totals);

// What ShowTotals writes: the low-quality count in decimal, the pay as "#,##0".
struct TotalsTexts {
  std::string lowQuality;
  std::string pay;
};
TotalsTexts ShowTotals(const OrderTotals& totals);

}  // namespace brimvale
