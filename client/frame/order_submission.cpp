#include "client/frame/order_submission.h"

#include <unistd.h>

#include <iostream>

#include "client/frame/open_in_browser.h"
#include "client/order/cart_file.h"
#include "client/order/order_workflow.h"
#include "client/upload/order_journal.h"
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

bool NeedsUploadInfoFetch(const Environment& env) { return env.UploadInfoOverride.empty(); }

namespace {

// After every photo was accepted: the hand-back, then nothing left to continue or reorder.
SubmitOutcome CompleteSubmission(PhotoLists& lists, Environment& env, const UploadInfo& info,
                                 MessageAsker& asker, const UrlOpener& openInBrowser,
                                 CartRecovery* recovery) {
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
  // A cart file or recovery file left behind would offer the photos just ordered at the next
  // start, inviting a second, paid order of them. Both go before the journal: until then a
  // run that dies leaves the journal, whose order the next attempt continues, not repeats.
  if (recovery)
    recovery->Discard();
  else
    ::unlink(CartRecoveryPath(env.WorkFolder).c_str());
  DiscardCart(lists, env.WorkFolder);
  if (CartPhotoExists(env.CartFile()))
    std::cerr << "Brimvale: the cart file " << env.CartFile() << " could not be removed\n";
  RemoveOrderJournal(OrderJournalPath(env.WorkFolder));
  env.ClosingAfterOrder = true;
  return SubmitOutcome::Submitted;
}

}  // namespace

SubmitOutcome SubmitFetchedOrder(const HttpResponse& uploadInfoDoc, PhotoLists& lists,
                                 const SizeTable& sizes, Environment& env, UploadInfo& info,
                                 MessageAsker& asker, PaperFinish finish,
                                 const ShowUploadWindowFn& showUploadWindow,
                                 const UrlOpener& openInBrowser, CartRecovery* recovery) {
  if (!ReadUploadInfo(uploadInfoDoc, env.UploadInfoOverride, info, asker))
    return SubmitOutcome::Stopped;
  UploadStart start;
  start.Journal.OrderNo = info.OrderNo;
  start.Journal.UploadUrl = info.UploadUrl;
  start.Journal.RedirectUrl = info.RedirectUrl;
  start.Journal.Finish = finish;
  std::string error;
  // From here on the order can be continued, should this run not end it.
  if (!WriteOrderJournal(OrderJournalPath(env.WorkFolder), start.Journal, &error))
    std::cerr << "Brimvale: the order journal was not written: " << error << "\n";
  lists.UploadList = BuildUploadList(lists.Cart, sizes);
  const int result =
      showUploadWindow ? showUploadWindow(lists.UploadList, info, finish, start) : kResultCancel;
  if (result != kResultOk) return SubmitOutcome::Stopped;
  return CompleteSubmission(lists, env, info, asker, openInBrowser, recovery);
}

OrderStartChoice ChooseOrderStart(const PhotoLists& lists, const SizeTable& sizes,
                                  const Environment& env, PaperFinish finish, MessageAsker& asker) {
  OrderStartChoice choice;
  const std::string path = OrderJournalPath(env.WorkFolder);
  if (ReadOrderJournal(path, choice.Journal) != JournalRead::Read) {
    RemoveOrderJournal(path);  // a damaged journal cannot be continued
    return choice;
  }
  choice.Plan = PlanResume(choice.Journal, BuildUploadList(lists.Cart, sizes), sizes, finish);
  switch (choice.Plan.Kind) {
    case ResumeKind::Refused:  // the service turned a photo down: that order is over
      break;
    case ResumeKind::Resumable:
      if (asker.Ask(kResumeCaption, ResumeQuestionText(choice.Plan), MessageIcon::Question,
                    MessageButtons::OkCancel) == kResultOk) {
        choice.Kind = OrderStartKind::Continue;
        return choice;
      }
      break;
    case ResumeKind::Changed:
      if (asker.Ask(kResumeCaption, ResumeChangedText(choice.Plan), MessageIcon::Question,
                    MessageButtons::OkCancelDefaultCancel) != kResultOk) {
        choice.Kind = OrderStartKind::Stop;  // the journal stays: the cart may be mended
        return choice;
      }
      break;
  }
  RemoveOrderJournal(path);
  return choice;
}

SubmitOutcome SubmitContinuedOrder(const OrderStartChoice& choice, PhotoLists& lists,
                                   Environment& env, UploadInfo& info, MessageAsker& asker,
                                   PaperFinish finish, const ShowUploadWindowFn& showUploadWindow,
                                   const UrlOpener& openInBrowser, CartRecovery* recovery) {
  info.OrderNo = choice.Journal.OrderNo;
  info.UploadUrl = choice.Journal.UploadUrl;
  info.RedirectUrl = choice.Journal.RedirectUrl;
  UploadStart start;
  start.Journal = choice.Journal;
  start.DonePhotos = choice.Plan.AtService;
  start.DoneBytes = choice.Plan.DoneBytes;
  lists.UploadList = choice.Plan.Remaining;
  const int result =
      showUploadWindow ? showUploadWindow(lists.UploadList, info, finish, start) : kResultCancel;
  if (result != kResultOk) return SubmitOutcome::Stopped;
  return CompleteSubmission(lists, env, info, asker, openInBrowser, recovery);
}

}  // namespace brimvale
