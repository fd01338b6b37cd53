#pragma once
// The main window: the title strip, the explorer and editor screens inside pnMain, the order
// screen, the bottom bar; its start-up continuation, resize rules, loader notices and the
// close question. The steps themselves are plain code (client/frame); this wires them.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "client/frame/environment.h"
#include "client/frame/frame_session.h"
#include "client/frame/open_in_browser.h"
#include "client/frame/order_submission.h"
#include "client/frame/ui/bottom_bar.h"
#include "client/frame/ui/tt_navi.h"
#include "client/frame/window_placement.h"
#include "client/library/ui/place_watch.h"
#include "client/order/order_options.h"
#include "client/service/ui/web_window.h"
#include "common/instance_lock.h"
#include "common/request_runner.h"

class QFrame;
class QTimer;

namespace brimvale {

class BusyOverlay;
class EditorScreen;
class ExplorerScreen;
class OrderScreen;
class QtMessageAsker;
class TitleStrip;

class TTExplore : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    EnvironmentInputs inputs;
    MessageAsker* asker = nullptr;  // none: real message boxes owned by this window
    DocumentFetcher fetch;          // none: the service host of the settings
    QString startFolder;            // none: the folder the tree starts on
    // The session built before the window (the program's start); none: the window makes one
    // from the settings, `asker` and `fetch`.
    std::unique_ptr<FrameSession> session;
    ShowUploadWindowFn uploadWindow;   // none: the real upload window
    UrlOpener openInBrowser;           // none: the desktop's browser, web addresses only
    WebWindowPresenter showWebPage;    // none: the real web window
    std::optional<Settings> settings;  // none: read from the process's environment
    // The tree's places; none: this desktop's.
    std::optional<PlaceWatchSetup> places;
  };

  // Which screen the window shows; applied in one place (ShowScreen).
  using Screen = MainScreen;
  // The notice strip's offer when a volume with a camera folder comes.
  static constexpr const char* kCardOffer = "메모리카드의 사진 보기";

  explicit TTExplore(Options options, QWidget* parent = nullptr);
  ~TTExplore() override;

  FrameSession& Session() { return *session_; }
  ExplorerScreen* Explorer() const { return pnExplore; }
  BusyOverlay& Busy() const { return *busy_; }
  ServicePages& Pages() const { return *pages_; }

  // The navigator created after this window; it follows the window's moves.
  void SetNavigator(TTNavi* navi) { navi_ = navi; }

  // Window placement on a screen of the given size (the window's current screen without).
  void PlaceWindow(QSize screen);
  void PlaceWindow();

  // Screens and the bottom bar's steps.
  Screen CurrentScreen() const { return screen_; }
  bool EditorShowing() const { return screen_ == Screen::Editor; }
  void ShowEditorScreen();  // entered from the folder list by the editor
  void btnNextStepClick();
  void btnReturnExploreClick();
  void btnOderAddClick();  // back to the explorer to add photos
  void btnOderDelClick();
  void btnOderNextClick();

  // The process is ending without a user to ask: the close sequence keeping the cart.
  void EndWithoutQuestions();

  // Photos a second start handed over: the window comes forward and opens them as a first
  // start does (once the start-up is through, the editor left and no dialog open).
  void OpenHandedOverPhotos(const QStringList& paths);

 signals:
  // The service documents are in, the cart is read and the order screen exists.
  void startupDocumentsReady();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildTitleStrip();
  void BuildBottomBar();
  void ContinueStartup();
  void ShowOpenedPhotos(const OpenRequest& open);
  void ApplyPendingOpen();
  void OpenGuideItem(int index, const QString& caption);
  void ShowOrderScreen();
  void SetMaximizeAllowed(bool allowed);
  void ReturnToExplorer();
  void ShowMemoryCard();  // the notice strip's offer was taken
  int ShowUploadWindow(const PhotoList& uploadList, const UploadInfo& info, PaperFinish finish,
                       const UploadStart& start);
  void ShowScreen(Screen screen);
  void BuildEditor();
  void EnterEditor(int folderPosition);
  void StartServiceDocuments();
  void DocumentsArrived(FetchedDocuments fetched);
  FrameExtents CurrentFrame() const;
  void PlaceForKnownFrame();  // the placement again, once, when the frame has become known
  void WatchForFrame();
  void FrameWatchTick();

  std::unique_ptr<QtMessageAsker> ownAsker_;
  MessageAsker* asker_ = nullptr;
  UrlOpener openInBrowser_;
  ShowUploadWindowFn uploadWindow_;
  std::unique_ptr<ServicePages> pages_;
  std::unique_ptr<FrameSession> session_;
  std::optional<InstanceLock> windowLock_;  // held exactly while this window exists
  QPointer<TTNavi> navi_;
  QString startFolder_;
  Screen screen_ = Screen::Explorer;
  bool busyForDocuments_ = false;
  QSize placedFor_;           // the screen size of the last placement
  FrameExtents placedFrame_;  // the frame it allowed for
  bool placeForFrame_ = false;
  static constexpr int kFrameWatchMs = 25;
  static constexpr int kFrameWatchTicks = 80;  // two seconds after the first showing
  QTimer* frameWatch_ = nullptr;
  // The cart is compared with its recovery file this often: a change is on disk within a second.
  static constexpr int kCartRecoveryCheckMs = 400;
  QTimer* cartRecoveryTimer_ = nullptr;
  std::optional<OpenRequest> pendingOpen_;  // handed over, waiting for the window to be free
  bool openRetryQueued_ = false;
  static constexpr int kOpenRetryMs = 300;
  int frameWatchTicks_ = 0;
  // Declared after the session: destroyed (cancelled and waited for) before it.
  std::unique_ptr<RequestRunner> documentsRunner_;

  TitleStrip* pnTile = nullptr;
  // Screens
  QFrame* pnMain = nullptr;
  ExplorerScreen* pnExplore = nullptr;
  QFrame* pnEdit = nullptr;
  EditorScreen* editor_ = nullptr;
  bool listFolderAfterEditor_ = false;  // the editor saved a new file into the folder
  OrderScreen* pnOrder = nullptr;
  BottomBar* pnBottom = nullptr;
  QTimer* startupContinuation = nullptr;  // 500 ms after the documents are in
  BusyOverlay* busy_ = nullptr;
};

}  // namespace brimvale
