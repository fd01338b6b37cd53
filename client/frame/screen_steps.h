#pragma once
// The decisions behind the bottom bar's screen steps and the main window's start-up and
// close questions, as plain functions over the photo lists and the message interface.
#include "client/order/photo_lists.h"
#include "common/message_asker.h"
#include "common/ui_texts.h"

namespace brimvale {

enum class RestoredCartAnswer {
  NoCart,     // nothing was restored: no question
  Discard,    // OK: the cart goes
  OpenOrder,  // Cancel: the order screen opens with it
};
// Asks about the cart LoadCart restored, if any. A cart recovered from an interrupted
// session is first told as such.
RestoredCartAnswer AskAboutRestoredCart(const PhotoLists& lists, MessageAsker& asker,
                                        bool recovered = false);

enum class CloseDecision {
  LeaveEditor,  // the editor screen was showing: back to the explorer, the window stays
  Allow,
  Refuse,
};
CloseDecision DecideClose(bool editorShowing, bool closingAfterOrder, MessageAsker& asker);

// The checks before the step from the explorer to the order screen; false (after telling
// the user) when the step must not run.
bool CanStepToOrder(const PhotoLists& lists, bool editorShowing, MessageAsker& asker);

}  // namespace brimvale
