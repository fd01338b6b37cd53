// The main window's steps: the start-up continuation, the bottom bar's screen steps and the
// close question with the close sequence.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include "client/frame/open_in_browser.h"
#include "client/frame/screen_steps.h"
#include "client/order/cart_steps.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/order/ui/order_screen.h"
#include "client/frame/ui/picture_button.h"
#include "client/frame/ui/tt_explore.h"
#include "client/frame/ui/tt_navi.h"
#include "client/library/ui/explorer_screen.h"
#include "client/frame/order_submission.h"
#include "client/order/ui/tt_order_result.h"

namespace brimvale {
namespace {

// The order screen works on the session's cart, totals and message boxes; once is enough.
void AttachOrderScreen(OrderScreen* screen, FrameSession& session, MessageAsker* asker) {
  if (screen->Attached()) return;
  OrderContext ctx;
  ctx.lists = &session.Lists();
  ctx.totals = &session.Totals();
  ctx.asker = asker;
  ctx.requestThumbnail = [&session](PhotoItem* item) { session.RequestThumbnail(item); };
  ctx.serviceUrl = session.AppSettings().ServiceUrl;
  screen->Attach(std::move(ctx));
}

}  // namespace

void TTExplore::Timer1Timer() {
  Timer1->stop();
  if (startFolder_.isEmpty())
    pnExplore->ShowFolder();
  else
    pnExplore->ShowFolderPath(startFolder_);
  switch (AskAboutRestoredCart(session_->Lists(), *asker_)) {
    case RestoredCartAnswer::Discard:
      session_->DiscardRestoredCart();
      break;
    case RestoredCartAnswer::OpenOrder:
      AttachOrderScreen(pnOrder, *session_, asker_);
      pnOrder->RecomputeTotals();  // the kept cart's quantities, shown at once
      btnNextStepClick();
      break;
    case RestoredCartAnswer::NoCart:
      break;
  }
  // The pop-up notice opens in the system browser until the program has its own web window.
  const std::string& popup = session_->Notices().PopupUrl;
  if (!popup.empty()) OpenInBrowser(popup);
  QCoreApplication::processEvents();
}

void TTExplore::ShowEditorScreen() {
  pnExplore->hide();
  pnEdit->show();
  btnNextStep->hide();
  btnReturnExplore->show();
  LayoutBottomBar();
}

void TTExplore::btnNextStepClick() {
  PhotoLists& lists = session_->Lists();
  if (!CanStepToOrder(lists, EditorShowing(), *asker_)) return;
  session_->StopLoader();
  lbLocalStatus->setText(QString::fromUtf8(kTextLowQualityHint));
  btnNextStep->hide();
  btnReturnExplore->hide();
  btnOderDel->show();
  btnOderAdd->show();
  btnOderNext->show();
  imgTitleOrder->show();
  imgTitle->hide();
  if (navi_) navi_->hide();
  ShowBusy(this);

  pnMain->hide();
  AttachOrderScreen(pnOrder, *session_, asker_);
  TransferToCart(lists);
  pnOrder->BuildCards();
  // What follows runs whatever the transfer did.
  pnExplore->SelectBoxChanged();
  session_->StartLoader(OrderMode);
  PlaceWindow();
  QScrollArea* cards = pnOrder->CardArea();
  cards->hide();
  pnOrder->show();
  SetMaximizeAllowed(false);
  LayoutBottomBar();
  QCoreApplication::processEvents();
  cards->show();
  cards->setFocus();
  HideBusy();
}

void TTExplore::btnReturnExploreClick() {
  pnExplore->show();
  pnEdit->hide();
  btnReturnExplore->hide();
  btnNextStep->show();
  LayoutBottomBar();
  QCoreApplication::processEvents();
  if (navi_) navi_->hide();
}

void TTExplore::btnOderAddClick() { ReturnToExplorer(); }

void TTExplore::ReturnToExplorer() {
  session_->StopLoader();
  pnOrder->hide();
  btnOderDel->hide();
  btnOderAdd->hide();
  btnOderNext->hide();
  btnNextStep->show();
  imgTitle->show();
  imgTitleOrder->hide();
  pnMain->show();
  SetMaximizeAllowed(true);
  LayoutBottomBar();
  QCoreApplication::processEvents();
  if (!session_->LoaderRunning()) session_->StartLoader(ExplorerMode);
}

void TTExplore::btnOderDelClick() {
  if (!EmptyCart(session_->Lists(), *asker_)) return;
  pnOrder->CartEmptied();
}

void TTExplore::btnOderNextClick() {
  FrameSession& s = *session_;
  PhotoLists& lists = s.Lists();
  if (!CheckOrderQuantities(lists, s.Totals().PrintCount, s.Sizes().size(), *asker_)) return;
  ShowDimmer();
  const int answer = ConfirmOrder(this, lists.Cart, s.Sizes(), *asker_);
  HideDimmer();
  if (answer != kResultOk) return;
  QCoreApplication::processEvents();
  lists.UploadList.clear();
  const ShowUploadWindowFn showUploadWindow = [](const PhotoList& list, const UploadInfo& info, PaperFinish finish) {
    const ShowUploadWindowFn& window = UploadWindow();
    if (!window) return kResultCancel;
    ShowDimmer();
    const int result = window(list, info, finish);
    HideDimmer();
    return result;
  };
  if (SubmitOrder(lists, s.Env(), s.Fetcher(), s.Upload(), *asker_, pnOrder->Finish(),
                  showUploadWindow) !=
      SubmitOutcome::Submitted)
    return;
  pnOrder->CardArea()->hide();
  close();  // ClosingAfterOrder: no question, the close sequence runs
}

void TTExplore::EndWithoutQuestions() { session_->RunCloseSequenceKeepingCart(); }

void TTExplore::closeEvent(QCloseEvent* event) {
  FrameSession& s = *session_;
  if (s.Closed()) {  // the close sequence has run already
    event->accept();
    return;
  }
  switch (DecideClose(EditorShowing(), s.Env().ClosingAfterOrder, *asker_)) {
    case CloseDecision::LeaveEditor:
      btnReturnExploreClick();
      event->ignore();
      return;
    case CloseDecision::Refuse:
      event->ignore();
      return;
    case CloseDecision::Allow:
      break;
  }
  s.RunCloseSequence();
  event->accept();
}

}  // namespace brimvale
