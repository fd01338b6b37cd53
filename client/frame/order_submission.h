#pragma once
// Submitting a confirmed order: the UploadInfo document, the upload list, the upload window,
// and the hand-back of the order number (configuration file in WebMode, else the browser).
#include <functional>

#include "client/frame/environment.h"
#include "client/frame/open_in_browser.h"
#include "client/order/cart_recovery.h"
#include "client/order/order_options.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "client/service/get_document.h"
#include "client/service/upload_info.h"
#include "client/upload/order_resume.h"
#include "common/message_asker.h"

namespace brimvale {

// The upload window: sends uploadList to uploadInfo's address with the order's paper finish,
// keeping the order's journal from `start` on, and returns 1 when every photo was accepted,
// else 2.
using ShowUploadWindowFn =
    std::function<int(const PhotoList& uploadList, const UploadInfo& uploadInfo, PaperFinish finish,
                      const UploadStart& start)>;

// The hand-back after a submitted order: in WebMode RedirectUrl and OrderNo go to the
// configuration file (CP949, created when missing); otherwise the browser opens RedirectUrl
// through openInBrowser ("none" opens nothing). False (error set) when the file could not be
// written or the browser could not be opened.
bool HandBackOrder(const Environment& env, const UploadInfo& info, const UrlOpener& openInBrowser,
                   std::string* error = nullptr);

enum class SubmitOutcome { Stopped, Submitted };

// Before an order attempt asks for a new order number: the unfinished order of the journal.
enum class OrderStartKind { NewOrder, Continue, Stop };
struct OrderStartChoice {
  OrderStartKind Kind = OrderStartKind::NewOrder;
  ResumePlan Plan;
  OrderJournal Journal;
};
// No journal (or one the service refused a photo of): a new order. One whose accepted photos
// are all in the cart as sent: asks to continue it (OK) or start a new order. One that cannot
// be continued: says why and asks whether to start a new order (OK) or stop. Starting a new
// order drops the journal. Reads the cart's records: the loader must rest.
OrderStartChoice ChooseOrderStart(const PhotoLists& lists, const SizeTable& sizes,
                                  const Environment& env, PaperFinish finish, MessageAsker& asker);

// Continues the journal's order: the upload window sends only the photos not yet accepted,
// under its order number and address (they become `info`); then the hand-back and the rest as
// after any submitted order.
SubmitOutcome SubmitContinuedOrder(const OrderStartChoice& choice, PhotoLists& lists,
                                   Environment& env, UploadInfo& info, MessageAsker& asker,
                                   PaperFinish finish, const ShowUploadWindowFn& showUploadWindow,
                                   const UrlOpener& openInBrowser,
                                   CartRecovery* recovery = nullptr);

// Submitting in two halves, so that the window never waits on the network: whether the
// UploadInfo document must be fetched (the command line may give it), the fetch itself on a
// worker (FetchUploadInfoDocument), and then SubmitFetchedOrder on the window's thread with
// what the fetch gave: ReadUploadInfo (it tells the user when it fails), UploadList filled
// afresh with the photos that have prints under the size table, the upload window, and on
// success the hand-back (a hand-back that fails tells the user the order number), the cart's
// recovery file removed (through `recovery`, the session's, when one runs), the cart emptied
// with its file removed (the next start does not offer the ordered photos again), then the
// order's journal removed, and ClosingAfterOrder set: the caller then closes the main window.
// In that order: a run killed between the steps leaves either the journal, which guards the
// order, or nothing that would bring the ordered photos back.
// The journal is written as soon as the order number is known. Any stop leaves the cart and
// its file as they were. Without an upload window no order is sent (the attempt stops as a
// failed upload would).
bool NeedsUploadInfoFetch(const Environment& env);
SubmitOutcome SubmitFetchedOrder(const HttpResponse& uploadInfoDoc, PhotoLists& lists,
                                 const SizeTable& sizes, Environment& env, UploadInfo& info,
                                 MessageAsker& asker, PaperFinish finish,
                                 const ShowUploadWindowFn& showUploadWindow,
                                 const UrlOpener& openInBrowser, CartRecovery* recovery = nullptr);

}  // namespace brimvale
