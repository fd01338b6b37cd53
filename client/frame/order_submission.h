#pragma once
// Submitting a confirmed order: the UploadInfo document, the upload list, the upload window,
// and the hand-back of the order number (configuration file in WebMode, else the browser).
#include <functional>

#include "client/frame/environment.h"
#include "client/frame/open_in_browser.h"
#include "client/order/order_options.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "client/service/get_document.h"
#include "client/service/upload_info.h"
#include "common/message_asker.h"

namespace brimvale {

// The upload window: sends uploadList to uploadInfo's address with the order's paper finish
// and returns 1 when every photo was accepted, else 2.
using ShowUploadWindowFn = std::function<int(const PhotoList& uploadList,
                                             const UploadInfo& uploadInfo, PaperFinish finish)>;

// The hand-back after a submitted order: in WebMode RedirectUrl and OrderNo go to the
// configuration file (CP949, created when missing); otherwise the browser opens RedirectUrl
// through openInBrowser ("none" opens nothing). False (error set) when the file could not be
// written or the browser could not be opened.
bool HandBackOrder(const Environment& env, const UploadInfo& info, const UrlOpener& openInBrowser,
                   std::string* error = nullptr);

enum class SubmitOutcome { Stopped, Submitted };

// FetchUploadInfo (it tells the user when it fails), UploadList filled afresh with the photos
// that have prints under the size table, the upload window, and on success the hand-back
// (a hand-back that fails tells the user the order number), the cart emptied with its file
// removed (the next start does not offer the ordered photos again) and ClosingAfterOrder
// set: the caller then closes the main window. Any stop leaves the cart and its file as they
// were. Without an upload window no order is sent (the attempt stops as a failed upload
// would).
SubmitOutcome SubmitOrder(PhotoLists& lists, const SizeTable& sizes, Environment& env,
                          const DocumentFetcher& fetch, UploadInfo& info, MessageAsker& asker,
                          PaperFinish finish, const ShowUploadWindowFn& showUploadWindow,
                          const UrlOpener& openInBrowser);

// The same in two halves for a window: whether the UploadInfo document must be fetched (the
// command line may give it), the fetch itself on a worker (FetchUploadInfoDocument), and
// the rest with what the fetch gave, on the window's thread.
bool NeedsUploadInfoFetch(const Environment& env);
SubmitOutcome SubmitFetchedOrder(const DocumentResult& uploadInfoDoc, PhotoLists& lists,
                                 const SizeTable& sizes, Environment& env, UploadInfo& info,
                                 MessageAsker& asker, PaperFinish finish,
                                 const ShowUploadWindowFn& showUploadWindow,
                                 const UrlOpener& openInBrowser);

}  // namespace brimvale
