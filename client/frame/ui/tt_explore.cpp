#include "client/frame/ui/tt_explore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "client/editor/ui/editor_screen.h"
#include "client/frame/open_in_browser.h"
#include "client/frame/screen_steps.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/loader_events.h"
#include "client/frame/ui/picture_button.h"
#include "client/frame/ui/tt_navi.h"
#include "client/frame/window_placement.h"
#include "client/library/ui/explorer_screen.h"
#include "client/order/ui/order_screen.h"
#include "client/service/ui/notice_strip.h"
#include "client/service/ui/queued_delivery.h"
#include "client/service/ui/web_window.h"
#include "common/ui/qt_message_asker.h"

namespace brimvale {
namespace {

constexpr int kTileHeight = 44;
constexpr int kBottomHeight = 33;
constexpr int kTickerWidth = 436;
constexpr int kTickerHeight = 23;
constexpr int kGuideMenuWidth = 147;

const char* kStyleSheet = R"(
TTExplore { background: rgb(82,82,82); }
QFrame#pnTile, QFrame#pnBottom { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); }
QFrame#pnMain, QFrame#pnEdit { background: rgb(82,82,82); }
QFrame#pnOrder { background: rgb(82,82,82); }
QFrame#Panel7 { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); }
QFrame#Panel7 QLabel { color: silver; font-weight: bold; }
QFrame#Panel7 QSpinBox {
  background: rgb(66,66,66); color: silver; border: 1px solid rgb(90,90,90); border-radius: 2px;
  padding: 1px 2px; min-width: 44px;
}
QFrame#Panel7 QSpinBox:disabled { background: rgb(58,58,58); color: rgb(120,120,120); border-color: rgb(67,67,67); }
QScrollArea#sbSelect, QWidget#sbSelectCards { background: rgb(48,48,48); }
QFrame#pbScroll { background: black; border: 1px solid rgb(67,67,67); border-radius: 2px; }
QLabel#lbLocalStatus { color: silver; padding-left: 6px; }
QComboBox#cbHelp {
  background: rgb(82,82,82); color: yellow; border: 1px solid rgb(100,100,100);
  border-radius: 3px; padding: 1px 18px 1px 6px;
}
QComboBox#cbHelp:hover { border-color: rgb(140,140,140); }
QComboBox#cbHelp::drop-down { border: none; width: 16px; }
QComboBox#cbHelp::down-arrow { image: url(:/icons/combo_arrow.png); }
QComboBox#cbHelp QAbstractItemView {
  background: rgb(66,66,66); color: yellow; selection-background-color: rgb(34,139,207);
  selection-color: white; border: 1px solid rgb(100,100,100);
}
)";

QFrame* Panel(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

}  // namespace

TTExplore::TTExplore(Options options, QWidget* parent)
    : QWidget(parent), startFolder_(options.startFolder) {
  setObjectName(QStringLiteral("TTExplore"));
  setAttribute(Qt::WA_DeleteOnClose);  // the close ends in destruction
  setWindowTitle(QString::fromUtf8(kMainWindowCaption));
  setWindowIcon(QIcon(QStringLiteral(":/icons/brimvale.png")));
  setMinimumSize(130, 50);
  setStyleSheet(QString::fromLatin1(kStyleSheet));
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
    Settings settings = ReadSettings();
    for (const std::string& warning : settings.Warnings) qWarning("Brimvale: %s", warning.c_str());
    session_ =
        std::make_unique<FrameSession>(*asker_, std::move(options.fetch), std::move(settings));
  }
  // Command line, folders, lists, start values; the documents and the cart follow.
  session_->CreateWithoutDocuments(options.inputs);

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
  ctx.startupDone = [this] { return session_->Env().StartupDone; };
  ctx.closing = [this] { return session_->Env().Closing; };
  ctx.editorShowing = [this] { return EditorShowing(); };
  pnExplore = new ExplorerScreen(std::move(ctx), pnMain);
  pnEdit = Panel("pnEdit", pnMain);
  BuildEditor();
  mainLayout->addWidget(pnExplore);
  mainLayout->addWidget(pnEdit);
  pnEdit->hide();
  layout->addWidget(pnMain, 1);

  pnAsk = Panel("pnAsk", this);  // the date stamp's question panel
  pnAsk->hide();

  BuildBottomBar();
  layout->addWidget(pnBottom);

  connect(pnExplore, &ExplorerScreen::statusTextChanged, lbLocalStatus, &QLabel::setText);

  // Key preview: this window sees key presses before its controls.
  qApp->installEventFilter(this);

  // The loader's notices arrive on its thread; posted events bring them to this one.
  session_->SetLoaderNotify([this](int message, std::int32_t param, PhotoItem*) {
    QCoreApplication::postEvent(this, new LoaderEvent(message, param));
  });

  PlaceWindow();

  startupContinuation = new QTimer(this);
  startupContinuation->setObjectName(QStringLiteral("Timer1"));
  startupContinuation->setSingleShot(true);
  startupContinuation->setInterval(500);
  connect(startupContinuation, &QTimer::timeout, this, &TTExplore::Timer1Timer);

  StartServiceDocuments();
}

void TTExplore::BuildEditor() {
  EditorContext ctx;
  ctx.asker = asker_;
  // The loader remakes a saved photo's thumbnail; the window thread never writes one it owns.
  ctx.remakeThumbnail = [this](PhotoItem& item) { session_->RequestThumbnail(&item); };
  ctx.showBusy = [this] { ShowBusy(this); };
  ctx.hideBusy = [] { HideBusy(); };
  ctx.isNt6 = session_->Env().IsNt6;
  auto* layout = new QVBoxLayout(pnEdit);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ = new EditorScreen(std::move(ctx), pnEdit);
  layout->addWidget(editor_);
  connect(pnExplore, &ExplorerScreen::photoActivatedAt, this, &TTExplore::EnterEditor);
  connect(editor_, &EditorScreen::photoSaved, this, [this] { pnExplore->RepaintVisibleLists(); });
  connect(editor_, &EditorScreen::leftEditor, this, [this] { ShowScreen(Screen::Explorer); });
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
  BuildGuideMenu();
  pbScroll->SetNotices(session_->Notices().NoticeCaptions, session_->Notices().NoticeUrls);
  pnOrder = new OrderScreen(session_->Sizes(), this);
  pnOrder->hide();
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnOrder, 1);
  session_->StartLoader(ExplorerMode);
  if (busyForDocuments_) {
    busyForDocuments_ = false;
    HideBusy();
  }
  startupContinuation->start();
  emit startupDocumentsReady();
}

void TTExplore::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PlaceForKnownFrame();
  // A slow host: the window is there at once, busy until the documents are in.
  if (!session_->DocumentsReady() && !busyForDocuments_) {
    busyForDocuments_ = true;
    QTimer::singleShot(0, this, [this] {
      if (busyForDocuments_ && !session_->DocumentsReady()) ShowBusy(this);
    });
  }
}

TTExplore::~TTExplore() {
  qApp->removeEventFilter(this);
  documentsRunner_.reset();
  // No notice may be posted to a window that is going away.
  session_->StopLoader();
}

void TTExplore::BuildTitleStrip() {
  pnTile = Panel("pnTile", this);
  pnTile->setFixedHeight(kTileHeight);
  imgTitle = new QLabel(pnTile);
  imgTitle->setObjectName(QStringLiteral("imgTitle"));
  imgTitle->setPixmap(QPixmap(QStringLiteral(":/title/imgTitle.png")));
  imgTitle->adjustSize();
  imgTitle->move(6, 0);
  imgTitleOrder = new QLabel(pnTile);
  imgTitleOrder->setObjectName(QStringLiteral("imgTitleOrder"));
  imgTitleOrder->setPixmap(QPixmap(QStringLiteral(":/title/imgTitleOrder.png")));
  imgTitleOrder->adjustSize();
  imgTitleOrder->move(6, 0);
  imgTitleOrder->hide();

  // The notice ticker's strip, moving while there are notices.
  // The notices arrive with the service documents.
  pbScroll = new NoticeStrip(pnTile);

  cbHelp = new QComboBox(pnTile);
  cbHelp->setObjectName(QStringLiteral("cbHelp"));
  cbHelp->setFixedSize(kGuideMenuWidth, 24);
  cbHelp->setCursor(Qt::PointingHandCursor);
  BuildGuideMenu();
  connect(cbHelp, &QComboBox::activated, this, &TTExplore::cbHelpChange);
  pnTile->installEventFilter(this);
}

void TTExplore::BuildGuideMenu() {
  cbHelp->clear();
  for (const std::string& item : session_->Guide().Items)
    cbHelp->addItem(QString::fromStdString(item));
  cbHelp->setPlaceholderText(QString::fromUtf8(kGuideMenuTitle));
  cbHelp->setCurrentIndex(-1);
}

void TTExplore::BuildBottomBar() {
  pnBottom = Panel("pnBottom", this);
  pnBottom->setFixedHeight(kBottomHeight);
  lbLocalStatus = new QLabel(QStringLiteral("0개/0KB"), pnBottom);
  lbLocalStatus->setObjectName(QStringLiteral("lbLocalStatus"));
  btnNextStep =
      new PictureButton(QStringLiteral("btnNextStep"), QStringLiteral("인화주문하기"), pnBottom);
  btnReturnExplore = new PictureButton(QStringLiteral("btnReturnExplore"),
                                       QStringLiteral("편집 마치기"), pnBottom);
  btnOderDel =
      new PictureButton(QStringLiteral("btnOderDel"), QStringLiteral("전체삭제"), pnBottom);
  btnOderAdd =
      new PictureButton(QStringLiteral("btnOderAdd"), QStringLiteral("사진추가"), pnBottom);
  btnOderNext =
      new PictureButton(QStringLiteral("btnOderNext"), QStringLiteral("주문하기"), pnBottom);
  for (QWidget* b : {static_cast<QWidget*>(btnReturnExplore), static_cast<QWidget*>(btnOderDel),
                     static_cast<QWidget*>(btnOderAdd), static_cast<QWidget*>(btnOderNext)})
    b->hide();
  connect(btnNextStep, &QAbstractButton::clicked, this, &TTExplore::btnNextStepClick);
  connect(btnReturnExplore, &QAbstractButton::clicked, this, &TTExplore::btnReturnExploreClick);
  connect(btnOderDel, &QAbstractButton::clicked, this, &TTExplore::btnOderDelClick);
  connect(btnOderAdd, &QAbstractButton::clicked, this, &TTExplore::btnOderAddClick);
  connect(btnOderNext, &QAbstractButton::clicked, this, &TTExplore::btnOderNextClick);
  pnBottom->installEventFilter(this);
}

void TTExplore::LayoutBottomBar() {
  const int w = pnBottom->width();
  BottomBarLefts at = brimvale::LayoutBottomBar(
      w, {btnNextStep->width(), btnReturnExplore->width(), btnOderDel->width(), btnOderAdd->width(),
          btnOderNext->width()});
  const int h = pnBottom->height();
  auto place = [h](QWidget* b, int left) { b->move(left, (h - b->height()) / 2); };
  place(btnNextStep, at.nextStep);
  place(btnReturnExplore, at.returnExplore);
  place(btnOderDel, at.orderDel);
  place(btnOderAdd, at.orderAdd);
  place(btnOderNext, at.orderNext);
  // The status line takes what the buttons leave.
  int right = btnOderNext->isVisible() ? at.orderDel : std::min(at.nextStep, at.returnExplore);
  lbLocalStatus->setGeometry(2, 1, std::max(0, right - 8), h - 2);
}

void TTExplore::LayoutTitleStrip() {
  const int w = pnTile->width();
  const int h = pnTile->height();
  const int helpLeft = GuideMenuLeft(w, cbHelp->width());
  cbHelp->move(helpLeft, (h - cbHelp->height()) / 2);
  const int titleRight = imgTitle->x() + imgTitle->width();
  pbScroll->move(std::max(titleRight + 10, helpLeft - kTickerWidth - 24), (h - kTickerHeight) / 2);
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
  // Not from inside the move or resize that told of the frame.
  QTimer::singleShot(0, this, [this] { PlaceWindow(placedFor_); });
}

void TTExplore::PlaceWindow() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  PlaceWindow(s ? s->geometry().size() : QSize(1024, 768));
}

bool TTExplore::event(QEvent* event) {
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

bool TTExplore::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && HandleKey(static_cast<QKeyEvent*>(event)))
      return true;
  } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
    if (watched == pnBottom) LayoutBottomBar();
    if (watched == pnTile) LayoutTitleStrip();
  }
  return QWidget::eventFilter(watched, event);
}

bool TTExplore::HandleKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_F5) {
    pnExplore->ShowFolder();
    return true;
  }
  if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
    // Only the icon views select all; the report lists are left as they are.
    if (qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) {
      pnExplore->SelectAllInFocusedIconList();
      return true;
    }
  }
  return false;
}

void TTExplore::cbHelpChange(int index) {
  std::string url = GuideUrlFor(session_->Guide(), index);
  if (!url.empty()) ShowWebWindow(cbHelp->itemText(index), QString::fromStdString(url));
  cbHelp->setCurrentIndex(-1);
}

void TTExplore::SetMaximizeAllowed(bool allowed) {
  Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  flags.setFlag(Qt::WindowMaximizeButtonHint, allowed);
  if (flags == windowFlags()) return;
  const bool shown = isVisible();
  setWindowFlags(flags);  // hides the window
  if (shown) show();
}

}  // namespace brimvale
