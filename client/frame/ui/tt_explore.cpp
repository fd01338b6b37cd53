#include "client/frame/ui/tt_explore.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "client/editor/ui/editor_screen.h"
#include "client/editor/ui/qt_editor_support.h"
#include "client/frame/screen_steps.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/desktop_opener.h"
#include "client/frame/ui/loader_events.h"
#include "client/frame/ui/title_strip.h"
#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_explore_style.h"
#include "client/frame/ui/tt_navi.h"
#include "client/frame/window_placement.h"
#include "client/library/ui/explorer_screen.h"
#include "client/library/ui/qt_image_decoder.h"
#include "client/order/ui/order_card_area.h"
#include "client/order/ui/order_screen.h"
#include "client/service/endpoint_from_settings.h"
#include "client/service/service_web_addresses.h"
#include "client/service/ui/notice_strip.h"
#include "common/ui/accessible_role.h"
#include "common/ui/qt_message_asker.h"
#include "common/ui/queued_delivery.h"

namespace brimvale {
namespace {

QFrame* Panel(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

}  // namespace

TTExplore::TTExplore(Options options, QWidget* parent)
    : QWidget(parent),
      openInBrowser_(options.openInBrowser ? std::move(options.openInBrowser) : DesktopUrlOpener()),
      uploadWindow_(std::move(options.uploadWindow)),
      startFolder_(options.startFolder) {
  setObjectName(QStringLiteral("TTExplore"));
  setAttribute(Qt::WA_DeleteOnClose);  // the close ends in destruction
  setWindowTitle(QString::fromUtf8(kMainWindowCaption));
  SetAccessibleRole(this, QAccessible::Window);  // a frame named by its title, not a filler
  setWindowIcon(QIcon(QStringLiteral(":/icons/brimvale.png")));
  setMinimumSize(130, 50);
  setStyleSheet(QString::fromLatin1(kExploreStyleSheet));
  windowLock_ = InstanceLock::Acquire(kMainWindowLockName);

  if (options.session) {
    session_ = std::move(options.session);
    asker_ = &session_->Asker();
  } else {
    if (options.asker) {
      asker_ = options.asker;
    } else {
      ownAsker_ = std::make_unique<QtMessageAsker>(this);
      asker_ = ownAsker_.get();
    }
    Settings settings = options.settings ? std::move(*options.settings) : ReadSettings();
    for (const std::string& warning : settings.Warnings) qWarning("Brimvale: %s", warning.c_str());
    session_ =
        std::make_unique<FrameSession>(*asker_, std::move(options.fetch), std::move(settings),
                                       QtImageDecoder(), qApp->devicePixelRatio());
  }
  // Command line, folders, lists, start values; the documents and the cart follow.
  session_->CreateWithoutDocuments(options.inputs);
  // Web windows and the ticker's clicks; what belongs outside goes to the browser.
  pages_ = std::make_unique<ServicePages>(
      this, [this](const std::string& address) { OpenInBrowser(openInBrowser_, address); },
      std::move(options.showWebPage));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildTitleStrip();
  layout->addWidget(pnTile);

  pnMain = Panel("pnMain", this);
  auto* mainLayout = new QVBoxLayout(pnMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  ExplorerContext ctx;
  ctx.lists = &session_->Lists();
  ctx.sizes = &session_->Sizes();
  ctx.asker = asker_;
  ctx.requestThumbnail = [this](PhotoItem* item) { session_->RequestThumbnail(item); };
  ctx.thumbnailShown = [this](PhotoItem* item) { session_->ThumbnailShown(item); };
  ctx.startupDone = [this] { return session_->FolderScansAllowed(); };
  ctx.closing = [this] { return session_->Env().Closing; };
  ctx.editorShowing = [this] { return EditorShowing(); };
  ctx.places = std::move(options.places);
  pnExplore = new ExplorerScreen(std::move(ctx), pnMain);
  pnEdit = Panel("pnEdit", pnMain);
  BuildEditor();
  mainLayout->addWidget(pnExplore);
  mainLayout->addWidget(pnEdit);
  pnEdit->hide();
  layout->addWidget(pnMain, 1);

  BuildBottomBar();
  layout->addWidget(pnBottom);

  connect(pnExplore, &ExplorerScreen::statusTextChanged, pnBottom, &BottomBar::SetStatus);
  // A card put in while the program runs: the notice strip offers its photos.
  connect(pnExplore, &ExplorerScreen::cardOfferChanged, this, [this](bool offered) {
    if (offered)
      pnTile->Notices()->SetOffer(QString::fromUtf8(kCardOffer));
    else
      pnTile->Notices()->ClearOffer();
  });
  connect(pnTile->Notices(), &NoticeStrip::offerTaken, this, &TTExplore::ShowMemoryCard);
  connect(pnExplore, &ExplorerScreen::missingPhotosChanged, this, [this] {
    if (pnOrder) pnOrder->Cards()->RepaintCards();
  });
  connect(editor_, &EditorScreen::statusTextChanged, pnBottom, &BottomBar::SetStatus);
  // Above every control, so made last; the order screen comes later and is kept below.
  busy_ = new BusyOverlay(this);
  // The window opens with the keyboard in the folder's photos, not on the first control of
  // its focus chain (the notice ticker of the title strip).
  pnExplore->FocusFolderList();

  // The loader's notices arrive on its thread; posted events bring them to this one.
  session_->SetLoaderNotify([this](int message, std::int32_t param, PhotoItem*) {
    QCoreApplication::postEvent(this, new LoaderEvent(message, param));
  });

  // The maximise button comes and goes with the order screen; the other hints stay.
  SetMaximizeAllowed(true);
  frameWatch_ = new QTimer(this);
  frameWatch_->setInterval(kFrameWatchMs);
  connect(frameWatch_, &QTimer::timeout, this, &TTExplore::FrameWatchTick);
  PlaceWindow();
  // Nothing is done in the window until the documents and the cart are in.
  busy_->BlockInput();

  startupContinuation = new QTimer(this);
  startupContinuation->setObjectName(QStringLiteral("Timer1"));
  startupContinuation->setSingleShot(true);
  startupContinuation->setInterval(500);
  connect(startupContinuation, &QTimer::timeout, this, &TTExplore::ContinueStartup);

  StartServiceDocuments();
}

void TTExplore::BuildEditor() {
  EditorContext ctx;
  ctx.asker = asker_;
  // The loader remakes a saved photo's thumbnail; the window thread never writes one it owns.
  ctx.remakeThumbnail = [this](PhotoItem& item) { session_->RequestThumbnail(&item); };
  ctx.showBusy = [this] { busy_->Show(); };
  ctx.hideBusy = [this] { busy_->Hide(); };
  ctx.blockInput = [this] { busy_->BlockInput(); };
  ctx.codec = QtImageCodec();  // PNG and GIF photos
  ctx.isNt6 = session_->Env().IsNt6;
  auto* layout = new QVBoxLayout(pnEdit);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ = new EditorScreen(std::move(ctx), pnEdit);
  layout->addWidget(editor_);
  connect(pnExplore, &ExplorerScreen::photoActivatedAt, this, &TTExplore::EnterEditor);
  connect(pnExplore, &ExplorerScreen::orderRequested, this, &TTExplore::btnNextStepClick);
  connect(editor_, &EditorScreen::photoSaved, this, [this] { pnExplore->RepaintVisibleLists(); });
  // A new file beside an edited photo joins the list once the editor no longer walks it.
  connect(editor_, &EditorScreen::fileAdded, this, [this] { listFolderAfterEditor_ = true; });
  connect(editor_, &EditorScreen::leftEditor, this, [this] {
    ShowScreen(Screen::Explorer);
    if (listFolderAfterEditor_) {
      listFolderAfterEditor_ = false;
      pnExplore->ShowFolder();
    }
  });
}

void TTExplore::StartServiceDocuments() {
  documentsRunner_ = std::make_unique<RequestRunner>(QueuedDeliveryTo(this));
  FrameSession* session = session_.get();
  documentsRunner_->Run<FetchedDocuments>(
      [session](const CancelToken& cancel, const RequestRunner::Progress&) {
        return session->FetchDocuments(cancel);
      },
      [this](FetchedDocuments fetched) { DocumentsArrived(std::move(fetched)); });
}

void TTExplore::DocumentsArrived(FetchedDocuments fetched) {
  // The cart and the size table, then what depends on them: the guide menu, the order
  // screen's size slots, the loader's grading.
  session_->CompleteStartup(std::move(fetched));
  pnTile->SetGuideItems(session_->Guide().Items);
  pnTile->SetNotices(session_->Notices().NoticeCaptions, session_->Notices().NoticeUrls);
  pages_->TrustAddresses(ServiceWebAddresses(EndpointFromSettings(session_->AppSettings()),
                                             session_->Guide(), session_->Notices()));
  pnOrder = new OrderScreen(session_->Sizes(), this);
  pnOrder->hide();
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnOrder, 1);
  pnOrder->stackUnder(busy_->Dimmer());
  // Made after the bottom bar, the order screen still comes before its buttons in Tab order.
  pnBottom->FollowInTabOrder(pnOrder->CardArea());
  session_->StartLoader(ExplorerMode);
  // The cart is in: its changes go to the recovery file from now on.
  cartRecoveryTimer_ = new QTimer(this);
  cartRecoveryTimer_->setInterval(kCartRecoveryCheckMs);
  connect(cartRecoveryTimer_, &QTimer::timeout, this, [this] { session_->RecordCartChanges(); });
  cartRecoveryTimer_->start();
  busyForDocuments_ = false;
  busy_->Hide();  // the wait picture if it came up, and the block on input
  startupContinuation->start();
  emit startupDocumentsReady();
}

void TTExplore::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PlaceForKnownFrame();
  WatchForFrame();
  // A slow host: the window is there at once, busy until the documents are in.
  if (!session_->DocumentsReady() && !busyForDocuments_) {
    busyForDocuments_ = true;
    QTimer::singleShot(0, this, [this] {
      if (busyForDocuments_ && !session_->DocumentsReady()) busy_->Show();
    });
  }
}

TTExplore::~TTExplore() {
  documentsRunner_.reset();
  // No notice may be posted to a window that is going away.
  session_->StopLoader();
}

void TTExplore::BuildTitleStrip() {
  pnTile = new TitleStrip(this);
  pnTile->SetGuideItems(session_->Guide().Items);
  connect(pnTile, &TitleStrip::guideItemChosen, this, &TTExplore::OpenGuideItem);
  connect(pnTile->Notices(), &NoticeStrip::noticeClicked, this,
          [this](const QString& address) { pages_->OpenInSystemBrowser(address.toStdString()); });
}

void TTExplore::BuildBottomBar() {
  pnBottom = new BottomBar(this);
  connect(pnBottom, &BottomBar::nextStepClicked, this, &TTExplore::btnNextStepClick);
  connect(pnBottom, &BottomBar::returnExploreClicked, this, &TTExplore::btnReturnExploreClick);
  connect(pnBottom, &BottomBar::orderDeleteClicked, this, &TTExplore::btnOderDelClick);
  connect(pnBottom, &BottomBar::orderAddClicked, this, &TTExplore::btnOderAddClick);
  connect(pnBottom, &BottomBar::orderNextClicked, this, &TTExplore::btnOderNextClick);
}

FrameExtents TTExplore::CurrentFrame() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void TTExplore::PlaceWindow(QSize screen) {
  // The rectangle is the outer one. Before the window manager has framed the window its frame
  // reads as nothing; the placement is made again once the frame is known.
  const FrameExtents frame = CurrentFrame();
  const WindowRect r = ClientRectWithin(PlaceMainWindow(screen.width(), screen.height()), frame);
  placedFor_ = screen;
  placedFrame_ = frame;
  placeForFrame_ = frame == FrameExtents{};
  setGeometry(r.left, r.top, r.width, r.height);
}

void TTExplore::PlaceForKnownFrame() {
  if (!placeForFrame_ || !isVisible() || CurrentFrame() == placedFrame_) return;
  placeForFrame_ = false;
  frameWatch_->stop();
  // Not from inside the move or resize that told of the frame.
  QTimer::singleShot(0, this, [this] { PlaceWindow(placedFor_); });
}

void TTExplore::WatchForFrame() {
  // The window manager frames a new window a moment after it is shown, often without a move
  // of the client area to tell of it; the placement is made again once, as soon as the frame
  // shows, and never later, when it would move a window the user has placed.
  if (!placeForFrame_ || frameWatch_->isActive()) return;
  frameWatchTicks_ = 0;
  frameWatch_->start();
}

void TTExplore::FrameWatchTick() {
  PlaceForKnownFrame();
  // Placed for its frame by now, or a window without one: the placement stands.
  if (!placeForFrame_ || ++frameWatchTicks_ >= kFrameWatchTicks) {
    placeForFrame_ = false;
    frameWatch_->stop();
  }
}

void TTExplore::PlaceWindow() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  PlaceWindow(s ? s->geometry().size() : QSize(1024, 768));
}

bool TTExplore::event(QEvent* event) {
  if (event->type() == kListsChangedEvent || event->type() == kCardChangedEvent)
    session_->ResetReplacedThumbnails();
  if (event->type() == kListsChangedEvent) {
    pnExplore->RepaintVisibleLists();
    if (screen_ == Screen::Editor) editor_->RefreshStrip();
    return true;
  }
  if (event->type() == kCardChangedEvent) {
    if (pnOrder) pnOrder->CardArea()->viewport()->update();
    return true;
  }
  return QWidget::event(event);
}

void TTExplore::moveEvent(QMoveEvent* event) {
  // The navigator keeps its place beside the editor area, from the position before the move.
  if (navi_ && navi_->isVisible()) {
    // pnEdit fills pnMain; a hidden pnEdit has not followed the layout, pnMain has.
    NavigatorSpot spot =
        PlaceNavigator(event->oldPos().x(), event->oldPos().y(), pnMain->width(), pnMain->height(),
                       navi_->frameGeometry().width(), navi_->frameGeometry().height());
    navi_->move(spot.left, spot.top);
  }
  if (screen_ == Screen::Editor) editor_->PlaceNavigator();
  QWidget::moveEvent(event);
  PlaceForKnownFrame();
}

void TTExplore::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  pnExplore->RepaintVisibleLists();
  PlaceForKnownFrame();
}

void TTExplore::OpenGuideItem(int index, const QString& caption) {
  std::string url = GuideUrlFor(session_->Guide(), index);
  if (!url.empty()) pages_->Show(caption, QString::fromStdString(url));
}

void TTExplore::SetMaximizeAllowed(bool allowed) {
  Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  flags.setFlag(Qt::WindowMaximizeButtonHint, allowed);
  if (flags == windowFlags()) return;
  QWindow* handle = windowHandle();
  if (handle == nullptr) {
    setWindowFlags(flags);  // not on screen yet
    return;
  }
  // Told to the window system in place: setWindowFlags would hide the window and show it
  // again, and the window manager would frame it anew somewhere else.
  overrideWindowFlags(flags);
  handle->setFlags(flags);
}

}  // namespace brimvale
