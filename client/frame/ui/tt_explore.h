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
#include "common/instance_lock.h"
#include "client/frame/ui/tt_navi.h"

class QComboBox;
class QFrame;
class QLabel;
class QTimer;

namespace brimvale {

class ExplorerScreen;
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
  };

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
  bool EditorShowing() const;
  void ShowEditorScreen();  // entered from the folder list by the editor
  void btnNextStepClick();
  void btnReturnExploreClick();
  void btnOderAddClick();  // back to the explorer to add photos
  void btnOderDelClick();
  void btnOderNextClick();

  // The process is ending without a user to ask: the close sequence keeping the cart.
  void EndWithoutQuestions();

 protected:
  bool event(QEvent* event) override;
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

  std::unique_ptr<QtMessageAsker> ownAsker_;
  MessageAsker* asker_ = nullptr;
  std::unique_ptr<FrameSession> session_;
  std::optional<InstanceLock> windowLock_;  // held exactly while this window exists
  QPointer<TTNavi> navi_;
  QString startFolder_;

  // Top strip
  QFrame* pnTile = nullptr;
  QLabel* imgTitle = nullptr;
  QLabel* imgTitleOrder = nullptr;
  QFrame* pbScroll = nullptr;
  QComboBox* cbHelp = nullptr;
  // Screens
  QFrame* pnMain = nullptr;
  ExplorerScreen* pnExplore = nullptr;
  QFrame* pnEdit = nullptr;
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
  QTimer* Timer1 = nullptr;
};

}  // namespace brimvale
