// The main window's steps: the start-up continuation, the bottom bar's screen steps and the
// close question with the close sequence.
#include <QCloseEvent>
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
#include "client/service/ui/web_window.h"

namespace brimvale {

void TTExplore::Timer1Timer() {
  startupContinuation->stop();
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
}

void TTExplore::ShowScreen(Screen screen) {
  screen_ = screen;
  const bool order = screen == Screen::Order;
  pnMain->setVisible(!order);
  pnExplore->setVisible(screen == Screen::Explorer);
  pnEdit->setVisible(screen == Screen::Editor);
  if (pnOrder) pnOrder->setVisible(order);
  btnNextStep->setVisible(screen == Screen::Explorer);
  btnReturnExplore->setVisible(screen == Screen::Editor);
  for (QWidget* b : {static_cast<QWidget*>(btnOderDel), static_cast<QWidget*>(btnOderAdd),
                     static_cast<QWidget*>(btnOderNext)})
    b->setVisible(order);
  imgTitle->setVisible(!order);
  imgTitleOrder->setVisible(order);
  if (navi_ && screen != Screen::Editor) navi_->hide();
  SetMaximizeAllowed(!order);
  LayoutBottomBar();
}

void TTExplore::ShowEditorScreen() { ShowScreen(Screen::Editor); }

void TTExplore::btnNextStepClick() {
  if (!pnOrder) return;  // the documents (and the cart) are not in yet
  PhotoLists& lists = session_->Lists();
  if (!CanStepToOrder(lists, EditorShowing(), *asker_)) return;
  session_->StopLoader();
  lbLocalStatus->setText(QString::fromUtf8(kTextLowQualityHint));
  ShowBusy(this);
  TransferToCart(lists);
  // What follows runs whatever the transfer did.
  pnExplore->SelectBoxChanged();
  session_->StartLoader(OrderMode);
  PlaceWindow();
  ShowScreen(Screen::Order);
  pnOrder->CardArea()->setFocus();
  HideBusy();
}

void TTExplore::btnReturnExploreClick() { ShowScreen(Screen::Explorer); }

void TTExplore::btnOderAddClick() { ReturnToExplorer(); }

void TTExplore::ReturnToExplorer() {
  session_->StopLoader();
  ShowScreen(Screen::Explorer);
  if (!session_->LoaderRunning()) session_->StartLoader(ExplorerMode);
}

void TTExplore::btnOderDelClick() {
  if (!EmptyCart(session_->Lists(), *asker_)) return;
  session_->Totals().Reset();
  pnOrder->CardArea()->viewport()->update();
}

void TTExplore::btnOderNextClick() {
  FrameSession& s = *session_;
  if (!CheckOrderQuantities(s.Lists(), s.Totals().PrintCount, s.Sizes().size(), *asker_)) return;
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
