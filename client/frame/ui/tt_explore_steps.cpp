// The main window's steps: the start-up continuation, the bottom bar's screen steps and the
// close question with the close sequence.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include "client/frame/open_in_browser.h"
#include "client/frame/screen_steps.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/order_screen.h"
#include "client/frame/ui/picture_button.h"
#include "client/frame/ui/tt_explore.h"
#include "client/frame/ui/tt_navi.h"
#include "client/library/ui/explorer_screen.h"
#include "client/service/ui/web_window.h"

namespace brimvale {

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
      btnNextStepClick();
      break;
    case RestoredCartAnswer::NoCart:
      break;
  }
  const NoticeInfo& notices = session_->Notices();
  if (!notices.PopupUrl.empty())
    ShowWebWindow(windowTitle(), QString::fromStdString(notices.PopupUrl), notices.PopupHeight,
                  notices.PopupWidth);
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
  TransferToCart(lists);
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
  session_->PrintCount = 0;
  session_->LowQualityCount = 0;
  session_->OrderPay = 0;
  pnOrder->CardArea()->viewport()->update();
}

void TTExplore::btnOderNextClick() {
  FrameSession& s = *session_;
  if (!CheckOrderQuantities(s.Lists(), s.PrintCount, s.Sizes().size(), *asker_)) return;
  // The confirmation and the upload follow the quantity checks once the order screen has
  // its cards; until then no order can pass the checks above.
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
