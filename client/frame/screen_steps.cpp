#include "client/frame/screen_steps.h"

#include <algorithm>

#include "client/order/cart_file.h"

namespace brimvale {

RestoredCartAnswer AskAboutRestoredCart(const PhotoLists& lists, MessageAsker& asker) {
  if (lists.Cart.empty()) return RestoredCartAnswer::NoCart;
  int answer = asker.Ask(kCaptionPrintShop, CartQuestionText(lists.Cart.size()),
                         MessageIcon::Question, MessageButtons::OkCancel);
  return answer == kResultOk ? RestoredCartAnswer::Discard : RestoredCartAnswer::OpenOrder;
}

CloseDecision DecideClose(bool editorShowing, bool closingAfterOrder, MessageAsker& asker) {
  if (editorShowing) return CloseDecision::LeaveEditor;
  if (closingAfterOrder) return CloseDecision::Allow;
  int answer = asker.Ask(kCaptionCloseQuestion, kTextCloseQuestion, MessageIcon::Question,
                         MessageButtons::OkCancel);
  return answer == kResultOk ? CloseDecision::Allow : CloseDecision::Refuse;
}

bool CanStepToOrder(const PhotoLists& lists, bool editorShowing, MessageAsker& asker) {
  if (lists.Cart.empty() && lists.SelectBox.empty()) {
    asker.Ask(kCaptionPrint, kTextNothingToOrder, MessageIcon::Information, MessageButtons::Ok);
    return false;
  }
  if (editorShowing) {
    asker.Ask(kCaptionPrintShop, kTextCloseEditor, MessageIcon::Information, MessageButtons::Ok);
    return false;
  }
  return true;
}

void TransferToCart(PhotoLists& lists) {
  for (PhotoItem* item : lists.SelectBox) {
    // A record is never in both lists; the test keeps a damaged state from doubling it.
    if (!item->HasCard && std::find(lists.Cart.begin(), lists.Cart.end(), item) == lists.Cart.end())
      lists.Cart.push_back(item);
  }
  lists.SelectBox.clear();
}

bool EmptyCart(PhotoLists& lists, MessageAsker& asker) {
  if (asker.Ask(kCaptionPrint, kTextEmptyCartQuestion, MessageIcon::Question,
                MessageButtons::OkCancel) != kResultOk)
    return false;
  for (PhotoItem* item : lists.Cart) {
    item->HasCard = false;
    item->CardIndex = -1;
    item->Quantity.fill(0);
  }
  lists.Cart.clear();
  return true;
}

bool CheckOrderQuantities(const PhotoLists& lists, int printCount, std::size_t sizeCount,
                          MessageAsker& asker) {
  if (printCount <= 0) {
    asker.Ask(kCaptionPrintShop, kTextSetQuantityFirst, MessageIcon::Information,
              MessageButtons::Ok);
    return false;
  }
  const std::size_t sizes = std::min<std::size_t>(sizeCount, kSizeSlots);
  std::string names;
  for (const PhotoItem* item : lists.Cart) {
    long long sum = 0;
    for (std::size_t i = 0; i < sizes; ++i)
      if (item->Quantity[i] > 0) sum += item->Quantity[i];
    if (sum == 0) {
      if (!names.empty()) names += ",";
      names += item->FileName;
    }
  }
  if (names.empty()) return true;
  asker.Ask(kCaptionPrintShop, std::string(kTextMissingQuantity) + "\r" + names,
            MessageIcon::Information, MessageButtons::Ok);
  return false;
}

}  // namespace brimvale
