/*
 * Asks the questions that steer the screens and turns the replies into values for the caller. The
 * functions leave the photo lists unchanged; acting on the result, such as emptying the cart, is
 * the caller's part.
 */
#include "client/frame/screen_steps.h"

#include "client/order/cart_file.h"

namespace brimvale {

RestoredCartAnswer AskAboutRestoredCart(const PhotoLists& lists, MessageAsker& asker,
                                        bool recovered) {
  if (lists.Cart.empty()) return RestoredCartAnswer::NoCart;
  if (recovered)
    asker.Ask(kCaptionPrintShop, kTextCartRecovered, MessageIcon::Information, MessageButtons::Ok);
  int answer = asker.Ask(kCaptionPrintShop, CartQuestionText(lists.Cart.size()),
                         MessageIcon::Question, MessageButtons::OkCancelDefaultCancel);
  // Any answer other than OK keeps the cart.
  return answer == kResultOk ? RestoredCartAnswer::Discard : RestoredCartAnswer::OpenOrder;
}

CloseDecision DecideClose(bool editorShowing, bool closingAfterOrder, MessageAsker& asker) {
  // The editor is tested first: while it shows, a close only leaves the editor, without a
  // question, even after an order.
  if (editorShowing) return CloseDecision::LeaveEditor;
  if (closingAfterOrder) return CloseDecision::Allow;
  int answer = asker.Ask(kCaptionCloseQuestion, kTextCloseQuestion, MessageIcon::Question,
                         MessageButtons::OkCancel);
  return answer == kResultOk ? CloseDecision::Allow : CloseDecision::Refuse;
}

bool CanStepToOrder(const PhotoLists& lists, bool editorShowing, MessageAsker& asker) {
  // Photos in either list are enough to go on.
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

}  // namespace brimvale
