#pragma once
// The main window: the top strip, the explorer and editor screens inside pnMain, the order
// screen, the bottom bar; its start-up continuation, keys, resize rules, loader notices and
// the close question. The steps themselves are plain code (client/frame); this wires them.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "client/frame/environment.h"
#include "client/frame/frame_session.h"
#include "client/frame/ui/tt_navi.h"
#include "client/frame/window_placement.h"
#include "client/order/order_options.h"
#include "client/service/request_runner.h"
#include "common/instance_lock.h"

class QComboBox;
class QFrame;
class QLabel;
class QTimer;

namespace brimvale {

class EditorScreen;
class ExplorerScreen;
class NoticeStrip;
class OrderScreen;
class PictureButton;
class QtMessageAsker;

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
  };

  // Which screen the window shows; applied in one place (ShowScreen).
  enum class Screen { Explorer, Order, Editor };

  explicit TTExplore(Options options, QWidget* parent = nullptr);
  ~TTExplore() override;

  FrameSession& Session() { return *session_; }
  ExplorerScreen* Explorer() const { return pnExplore; }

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

 signals:
  // The service documents are in, the cart is read and the order screen exists.
  void startupDocumentsReady();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTitleStrip();
  void BuildBottomBar();
  void BuildGuideMenu();
  void LayoutBottomBar();
  void LayoutTitleStrip();
  bool HandleKey(QKeyEvent* key);
  void Timer1Timer();
  void cbHelpChange(int index);
  void SetMaximizeAllowed(bool allowed);
  void ReturnToExplorer();
  int ShowUploadWindow(const PhotoList& uploadList, const UploadInfo& info, PaperFinish finish);
  void ShowScreen(Screen screen);
  void BuildEditor();
  void EnterEditor(int folderPosition);
  void StartServiceDocuments();
  void DocumentsArrived(FetchedDocuments fetched);
  FrameExtents CurrentFrame() const;
  void PlaceForKnownFrame();  // the placement again, once, when the frame has become known

  std::unique_ptr<QtMessageAsker> ownAsker_;
  MessageAsker* asker_ = nullptr;
  std::unique_ptr<FrameSession> session_;
  std::optional<InstanceLock> windowLock_;  // held exactly while this window exists
  QPointer<TTNavi> navi_;
  QString startFolder_;
  Screen screen_ = Screen::Explorer;
  bool busyForDocuments_ = false;
  QSize placedFor_;           // the screen size of the last placement
  FrameExtents placedFrame_;  // the frame it allowed for
  bool placeForFrame_ = false;
  // Declared after the session: destroyed (cancelled and waited for) before it.
  std::unique_ptr<RequestRunner> documentsRunner_;

  // Top strip
  QFrame* pnTile = nullptr;
  QLabel* imgTitle = nullptr;
  QLabel* imgTitleOrder = nullptr;
  NoticeStrip* pbScroll = nullptr;
  QComboBox* cbHelp = nullptr;
  // Screens
  QFrame* pnMain = nullptr;
  ExplorerScreen* pnExplore = nullptr;
  QFrame* pnEdit = nullptr;
  EditorScreen* editor_ = nullptr;
  OrderScreen* pnOrder = nullptr;
  // Bottom bar
  QFrame* pnBottom = nullptr;
  QLabel* lbLocalStatus = nullptr;
  PictureButton* btnNextStep = nullptr;
  PictureButton* btnReturnExplore = nullptr;
  PictureButton* btnOderDel = nullptr;
  PictureButton* btnOderAdd = nullptr;
  PictureButton* btnOderNext = nullptr;
  QFrame* pnAsk = nullptr;
  QTimer* startupContinuation = nullptr;  // Timer1: 500 ms after the documents are in
};

}  // namespace brimvale
