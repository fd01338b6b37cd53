#include "client/frame/order_submission.h"

#include <iostream>

#include "client/frame/open_in_browser.h"
#include "client/order/order_workflow.h"
#include "common/ini_file.h"

namespace brimvale {

bool HandBackOrder(const Environment& env, const UploadInfo& info, const UrlOpener& openInBrowser,
                   std::string* error) {
  if (!env.WebMode) {
    OpenInBrowser(openInBrowser, info.RedirectUrl);
    return true;
  }
  const IniFile config(env.ConfigFile);
  return config.WriteString(kRedirectUrlKey, kRedirectUrlKey, info.RedirectUrl,
                            IniCreate::IfMissing, error) &&
         config.WriteString(kOrderNoKey, kOrderNoKey, info.OrderNo, IniCreate::IfMissing, error);
}

SubmitOutcome SubmitOrder(PhotoLists& lists, Environment& env, const DocumentFetcher& fetch,
                          UploadInfo& info, MessageAsker& asker, PaperFinish finish,
                          const ShowUploadWindowFn& showUploadWindow,
                          const UrlOpener& openInBrowser) {
  const DocumentResult doc =
      NeedsUploadInfoFetch(env) ? FetchUploadInfoDocument(fetch) : DocumentResult{};
  return SubmitFetchedOrder(doc, lists, env, info, asker, finish, showUploadWindow, openInBrowser);
}

bool NeedsUploadInfoFetch(const Environment& env) { return env.UploadInfoOverride.empty(); }

SubmitOutcome SubmitFetchedOrder(const DocumentResult& uploadInfoDoc, PhotoLists& lists,
                                 Environment& env, UploadInfo& info, MessageAsker& asker,
                                 PaperFinish finish, const ShowUploadWindowFn& showUploadWindow,
                                 const UrlOpener& openInBrowser) {
  if (!ReadUploadInfo(uploadInfoDoc, env.UploadInfoOverride, info, asker))
    return SubmitOutcome::Stopped;
  lists.UploadList = BuildUploadList(lists.Cart);
  const int result =
      showUploadWindow ? showUploadWindow(lists.UploadList, info, finish) : kResultCancel;
  if (result != kResultOk) return SubmitOutcome::Stopped;
  std::string error;
  if (!HandBackOrder(env, info, openInBrowser, &error)) {
    // The order is on the service already; the program that started this one has to do
    // without the file.
    std::cerr << "Brimvale: the order number could not be handed back: " << error << "\n";
  }
  lists.Cart.clear();
  env.ClosingAfterOrder = true;
  return SubmitOutcome::Submitted;
}

}  // namespace brimvale
