// The main window's steps: the start-up continuation, the bottom bar's screen steps and the
// close question with the close sequence.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QScrollArea>
#include <QTimer>

#include "client/editor/ui/editor_screen.h"
#include "client/frame/screen_steps.h"
#include "client/frame/start_arguments.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/title_strip.h"
#include "client/frame/ui/tt_explore.h"
#include "client/frame/ui/tt_navi.h"
#include "client/library/ui/explorer_screen.h"
#include "client/order/cart_steps.h"
#include "client/order/ui/order_screen.h"
#include "client/order/ui/tt_order_result.h"
#include "client/service/endpoint_from_settings.h"
#include "client/service/ui/notice_strip.h"
#include "client/upload/ui/tt_progress.h"

namespace brimvale {
namespace {

// The order screen works on the session's cart, totals and message boxes; once is enough.
void AttachOrderScreen(OrderScreen* screen, FrameSession& session, MessageAsker* asker,
                       ServicePages& pages) {
  if (screen->Attached()) return;
  OrderContext ctx;
  ctx.lists = &session.Lists();
  ctx.totals = &session.Totals();
  ctx.asker = asker;
  ctx.requestThumbnail = [&session](PhotoItem* item) { session.RequestThumbnail(item); };
  ctx.thumbnails = session.Thumbnails();
  ctx.showPrices = [&pages, url = session.AppSettings().ServiceUrl] { pages.OpenPricePage(url); };
  screen->Attach(std::move(ctx));
}

}  // namespace

void TTExplore::ContinueStartup() {
  startupContinuation->stop();
  const OpenRequest& open = session_->Env().Open;
  if (!open.Folder.empty()) {
    ShowOpenedPhotos(open);
  } else if (startFolder_.isEmpty()) {
    pnExplore->ShowFolder();
  } else {
    pnExplore->ShowFolderPath(startFolder_);
  }
  switch (AskAboutRestoredCart(session_->Lists(), *asker_, session_->CartRecovered())) {
    case RestoredCartAnswer::Discard:
      session_->DiscardRestoredCart();
      break;
    case RestoredCartAnswer::OpenOrder:
      AttachOrderScreen(pnOrder, *session_, asker_, *pages_);
      pnOrder->RecomputeTotals();  // the kept cart's quantities, shown at once
      btnNextStepClick();
      break;
    case RestoredCartAnswer::NoCart:
      break;
  }
  const NoticeInfo& notices = session_->Notices();
  if (!notices.PopupUrl.empty())
    pages_->Show(windowTitle(), QString::fromStdString(notices.PopupUrl), notices.PopupHeight,
                 notices.PopupWidth);
}

void TTExplore::ShowOpenedPhotos(const OpenRequest& open) {
  // Photos handed over by the desktop: their folder, with them picked into the box.
  pnExplore->ShowFolderPath(QFile::decodeName(QByteArray::fromStdString(open.Folder)));
  const auto positions = OpenedPhotoPositions(session_->Lists().FolderPhotos, open.PhotoNames);
  if (!positions.empty()) {
    pnExplore->SelectFolderRows(positions);
    pnExplore->AddToSelectBox();
  }
}

void TTExplore::OpenHandedOverPhotos(const QStringList& paths) {
  std::vector<std::string> given;
  for (const QString& p : paths) given.push_back(QFile::encodeName(p).toStdString());
  OpenRequest open = ResolveOpenRequest(given, "/");
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  if (open.Folder.empty()) return;
  pendingOpen_ = std::move(open);  // a later hand-over replaces one still waiting
  if (!openRetryQueued_) ApplyPendingOpen();
}

void TTExplore::ApplyPendingOpen() {
  openRetryQueued_ = false;
  if (!pendingOpen_ || session_->Closed()) return;
  // The start-up's own steps, the editor and any open dialog come first: tried again shortly.
  const bool busy = !session_->DocumentsReady() || startupContinuation->isActive() ||
                    QApplication::activeModalWidget() != nullptr || screen_ == Screen::Editor ||
                    busy_->InputBlocked();
  if (busy) {
    openRetryQueued_ = true;
    QTimer::singleShot(kOpenRetryMs, this, &TTExplore::ApplyPendingOpen);
    return;
  }
  if (screen_ == Screen::Order) ReturnToExplorer();  // as the order screen's add button does
  const OpenRequest open = *std::exchange(pendingOpen_, std::nullopt);
  ShowOpenedPhotos(open);
}

void TTExplore::ShowScreen(Screen screen) {
  screen_ = screen;
  const bool order = screen == Screen::Order;
  pnMain->setVisible(!order);
  pnExplore->setVisible(screen == Screen::Explorer);
  pnEdit->setVisible(screen == Screen::Editor);
  if (pnOrder) pnOrder->setVisible(order);
  pnBottom->ShowButtonsFor(screen);
  pnTile->ShowOrderTitle(order);
  if (navi_ && screen != Screen::Editor) navi_->hide();
  SetMaximizeAllowed(!order);
  // The keyboard stays on the screen that shows: on the explorer, in the folder's photos.
  if (screen == Screen::Explorer && (!focusWidget() || !focusWidget()->isVisible()))
    pnExplore->FocusFolderList();
}

void TTExplore::ShowEditorScreen() { ShowScreen(Screen::Editor); }

void TTExplore::EnterEditor(int folderPosition) {
  if (screen_ != Screen::Explorer) return;
  ShowScreen(Screen::Editor);
  editor_->OpenFolderAt(&session_->Lists().FolderPhotos, folderPosition);
}

void TTExplore::btnNextStepClick() {
  if (!pnOrder) return;  // the documents (and the cart) are not in yet
  PhotoLists& lists = session_->Lists();
  if (!CanStepToOrder(lists, EditorShowing(), *asker_)) return;
  session_->StopLoader();
  pnBottom->SetStatus(QString::fromUtf8(kTextLowQualityHint));
  // The cards are built once the wait picture is up.
  busy_->RunBusy([this] { ShowOrderScreen(); });
}

void TTExplore::ShowOrderScreen() {
  PhotoLists& lists = session_->Lists();
  AttachOrderScreen(pnOrder, *session_, asker_, *pages_);
  TransferToCart(lists);
  pnOrder->BuildCards();
  // What follows runs whatever the transfer did.
  pnExplore->SelectBoxChanged();
  session_->StartLoader(OrderMode);
  // The window is not placed again: the frame stays where it is on every screen.
  ShowScreen(Screen::Order);
  pnOrder->CardArea()->setFocus();
}

// The editor offers to save first, then tells (leftEditor) that the explorer comes back.
void TTExplore::btnReturnExploreClick() { editor_->LeaveEditor(); }

void TTExplore::btnOderAddClick() { ReturnToExplorer(); }

void TTExplore::ReturnToExplorer() {
  session_->StopLoader();
  ShowScreen(Screen::Explorer);
  if (!session_->LoaderRunning()) session_->StartLoader(ExplorerMode);
}

void TTExplore::ShowMemoryCard() {
  // The editor is left by its own steps, so the offer stays; from the order screen the way
  // back is the one to add photos.
  if (screen_ == Screen::Editor) {
    pnTile->Notices()->SetOffer(QString::fromUtf8(kCardOffer));
    return;
  }
  if (screen_ == Screen::Order) ReturnToExplorer();
  pnExplore->TakeCardOffer();
}

void TTExplore::btnOderDelClick() {
  if (!EmptyCart(session_->Lists(), *asker_)) return;
  pnOrder->CartEmptied();
}

void TTExplore::btnOderNextClick() {
  FrameSession& s = *session_;
  PhotoLists& lists = s.Lists();
  if (!CheckOrderQuantities(lists, s.Totals().PrintCount, s.Sizes(), *asker_)) return;
  busy_->ShowDimmer();
  const int answer = ConfirmOrder(this, lists.Cart, s.Sizes(), *asker_);
  busy_->HideDimmer();
  if (answer != kResultOk) return;
  lists.UploadList.clear();
  const ShowUploadWindowFn showUploadWindow = [this](const PhotoList& list, const UploadInfo& info,
                                                     PaperFinish finish, const UploadStart& start) {
    busy_->ShowDimmer();
    const int result = ShowUploadWindow(list, info, finish, start);
    busy_->HideDimmer();
    return result;
  };
  // An unfinished order of an earlier attempt may be continued. The check reads the cards'
  // measurements, which the loader writes: it rests meanwhile.
  s.StopLoader();
  const OrderStartChoice choice =
      ChooseOrderStart(lists, s.Sizes(), s.Env(), pnOrder->Finish(), *asker_);
  if (choice.Kind == OrderStartKind::Continue) {
    if (SubmitContinuedOrder(choice, lists, s.Env(), s.Upload(), *asker_, pnOrder->Finish(),
                             showUploadWindow, openInBrowser_) == SubmitOutcome::Submitted) {
      pnOrder->CardArea()->hide();
      close();
    } else if (!s.LoaderRunning()) {
      s.StartLoader(OrderMode);
    }
    return;
  }
  s.StartLoader(OrderMode);
  if (choice.Kind == OrderStartKind::Stop) return;
  auto submit = [this, showUploadWindow](const HttpResponse& uploadInfoDoc) {
    FrameSession& session = *session_;
    if (SubmitFetchedOrder(uploadInfoDoc, session.Lists(), session.Sizes(), session.Env(),
                           session.Upload(), *asker_, pnOrder->Finish(), showUploadWindow,
                           openInBrowser_) != SubmitOutcome::Submitted)
      return;
    pnOrder->CardArea()->hide();
    close();  // ClosingAfterOrder: no question, the close sequence runs
  };
  if (!NeedsUploadInfoFetch(s.Env())) {
    submit({});
    return;
  }
  // The UploadInfo document waits on the host: fetched on the worker, the rest follows here.
  busy_->Show();
  documentsRunner_->Run<HttpResponse>(
      [session = &s](const CancelToken& cancel, const RequestRunner::Progress&) {
        return FetchUploadInfoDocument(session->Fetcher(cancel));
      },
      [this, submit](HttpResponse doc) {
        busy_->Hide();
        if (!session_->Closed()) submit(doc);
      });
}

int TTExplore::ShowUploadWindow(const PhotoList& uploadList, const UploadInfo& info,
                                PaperFinish finish, const UploadStart& start) {
  // A stand-in given at construction takes the real window's place.
  if (uploadWindow_) return uploadWindow_(uploadList, info, finish, start);
  FrameSession& s = *session_;
  // The run writes thumbnails and sizes of the records on this thread: the loader must rest.
  s.StopLoader();
  UploadRunSetup setup;
  setup.Lists = &s.Lists();
  setup.Sizes = s.Sizes();
  setup.OrderNo = info.OrderNo;
  setup.UploadUrl = info.UploadUrl;
  setup.Finish = finish;
  setup.WorkFolder = s.Env().WorkFolder;
  setup.Thumbnails = s.Thumbnails();
  setup.Timeouts = {s.AppSettings().ConnectTimeoutSeconds, s.AppSettings().StallTimeoutSeconds};
  setup.JournalPath = OrderJournalPath(s.Env().WorkFolder);
  setup.Journal = start.Journal;
  setup.DonePhotos = start.DonePhotos;
  setup.DoneBytes = start.DoneBytes;
  const ServiceEndpoint endpoint = EndpointFromSettings(s.AppSettings());
  const int result = ExecUploadWindow(
      std::move(setup), *asker_, endpoint.ServiceUrl, endpoint.EffectiveHomeUrl(),
      [this](const std::string& address) { OpenInBrowser(openInBrowser_, address); }, this);
  if (result != kResultOk) s.StartLoader(OrderMode);
  return result;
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
