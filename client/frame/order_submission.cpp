#include "client/frame/order_submission.h"

#include <iostream>

#include "client/frame/open_in_browser.h"
#include "client/order/cart_file.h"
#include "client/order/order_workflow.h"
#include "common/ini_file.h"
#include "common/ui_texts.h"

namespace brimvale {
namespace {

// The order is on the service but its number did not reach the program that started this
// one: the user gets the number, so that it is not lost.
std::string HandBackFailedText(const UploadInfo& info, const std::string& error) {
  return "주문이 접수되었습니다. 주문번호: " + info.OrderNo +
         "\r주문번호를 주문 페이지에 전달하지 못했습니다. 주문번호를 적어 두시고 고객센터에 "
         "알려 주세요.\r(" +
         error + ")";
}

// The order went through but its completion page could not be shown: the customer gets the
// number and the page's address instead of a window that just vanishes.
std::string BrowserFailedText(const UploadInfo& info) {
  return "주문이 완료되었습니다. 주문번호: " + info.OrderNo +
         "\r웹 브라우저를 열 수 없어 주문 완료 페이지를 보여 드리지 못했습니다. 아래 주소에서 "
         "주문 내역을 확인하실 수 있습니다.\r" +
         info.RedirectUrl;
}

}  // namespace

bool HandBackOrder(const Environment& env, const UploadInfo& info, const UrlOpener& openInBrowser,
                   std::string* error) {
  if (!env.WebMode) {
    if (OpenInBrowser(openInBrowser, info.RedirectUrl)) return true;
    if (error) *error = "no web browser could be opened for " + info.RedirectUrl;
    return false;
  }
  const IniFile config(env.ConfigFile);
  // One replacement of the file: the reader never pairs this address with another number.
  return config.WriteStrings({{kRedirectUrlKey, kRedirectUrlKey, info.RedirectUrl},
                              {kOrderNoKey, kOrderNoKey, info.OrderNo}},
                             IniCreate::IfMissing, error);
}

SubmitOutcome SubmitOrder(PhotoLists& lists, const SizeTable& sizes, Environment& env,
                          const DocumentFetcher& fetch, UploadInfo& info, MessageAsker& asker,
                          PaperFinish finish, const ShowUploadWindowFn& showUploadWindow,
                          const UrlOpener& openInBrowser) {
  const DocumentResult doc =
      NeedsUploadInfoFetch(env) ? FetchUploadInfoDocument(fetch) : DocumentResult{};
  return SubmitFetchedOrder(doc, lists, sizes, env, info, asker, finish, showUploadWindow,
                            openInBrowser);
}

bool NeedsUploadInfoFetch(const Environment& env) { return env.UploadInfoOverride.empty(); }

SubmitOutcome SubmitFetchedOrder(const DocumentResult& uploadInfoDoc, PhotoLists& lists,
                                 const SizeTable& sizes, Environment& env, UploadInfo& info,
                                 MessageAsker& asker, PaperFinish finish,
                                 const ShowUploadWindowFn& showUploadWindow,
                                 const UrlOpener& openInBrowser) {
  if (!ReadUploadInfo(uploadInfoDoc, env.UploadInfoOverride, info, asker))
    return SubmitOutcome::Stopped;
  lists.UploadList = BuildUploadList(lists.Cart, sizes);
  const int result =
      showUploadWindow ? showUploadWindow(lists.UploadList, info, finish) : kResultCancel;
  if (result != kResultOk) return SubmitOutcome::Stopped;
  std::string error;
  if (!HandBackOrder(env, info, openInBrowser, &error)) {
    // The order is on the service already: the user keeps its number from the message.
    std::cerr << "Brimvale: the order number could not be handed back: " << error << "\n";
    if (env.WebMode)
      asker.Ask(kCaptionPrintShop, HandBackFailedText(info, error), MessageIcon::Warning,
                MessageButtons::Ok);
    else
      asker.Ask(kCaptionPrintShop, BrowserFailedText(info), MessageIcon::Information,
                MessageButtons::Ok);
  }
  // A cart file left behind would offer the photos just ordered at the next start, inviting
  // a second, paid order of them.
  DiscardCart(lists, env.WorkFolder);
  if (CartPhotoExists(env.CartFile()))
    std::cerr << "Brimvale: the cart file " << env.CartFile() << " could not be removed\n";
  env.ClosingAfterOrder = true;
  return SubmitOutcome::Submitted;
}

}  // namespace brimvale
