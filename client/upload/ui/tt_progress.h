#pragma once
// The upload window: banner, thumbnail of the photo being sent, the whole-order and
// current-photo bars, the photo's name and the cancel button. It runs the upload by itself
// once it is on screen and closes with 1 (every photo answered "ok") or 2. The run works on
// a worker thread; what it reports reaches the window by queued calls, so the window keeps
// painting and answering while a request waits on the host.
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/upload/upload_run.h"
#include "common/request_runner.h"
#include "common/ui/cross_thread_asker.h"

class QLabel;
class QWebEngineView;
class QProgressBar;
class QPushButton;
class QTimer;
class QFrame;

namespace brimvale {

// Opens the banner link; the main window passes its OpenInBrowser.
using BannerLinkOpener = std::function<void(const std::string& address)>;

class TTProgress : public QDialog {
  Q_OBJECT

 public:
  // setup: the run (UploadList, order number, address...); asker: every box of the window;
  // serviceUrl: the host the banner page lives on; bannerLink: what a click on the
  // background opens ("none" opens nothing).
  TTProgress(UploadRunSetup setup, MessageAsker& asker, std::string serviceUrl,
             std::string bannerLink, BannerLinkOpener openLink, QWidget* owner = nullptr);
  ~TTProgress() override;

  // Shows the banner of the service's banner page in ewbBanner. A picture stands in until
  // the embedded web window is available.
  void ShowBanner(const std::string& bannerUrl);

  const UploadRun& Run() const { return *run_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void reject() override;  // Esc asks as the cancel button does

 private slots:
  void tmStartTimer();
  void btnCancelClick();
  void imBannerClick();

 private:
  class WorkerObserver;
  void BuildControls();
  // What the run reports, on the window's thread.
  void OnPhotoStart(const std::string& fileName);
  void OnThumbnail(const QImage& thumb);
  void OnProgress(const UploadProgress& progress);
  void OnFinished();
  // The photo bar's text: its percentage, the wait for the answer, or the stall time left.
  void RefreshPhotoBar();
  // The run's result: the window closes with it (once no question of its own is open).
  void RunEnded(int result);

  std::unique_ptr<UploadRun> run_;
  MessageAsker& asker_;
  // The run's questions (retry, the final warning), shown on this thread.
  CrossThreadAsker runAsker_;
  std::unique_ptr<WorkerObserver> observer_;
  std::unique_ptr<RequestRunner> runner_;
  std::optional<int> pendingResult_;
  std::string serviceUrl_;
  std::string bannerLink_;
  BannerLinkOpener openLink_;
  bool started_ = false;
  bool finished_ = false;
  bool asking_ = false;
  // Since when the current request has not moved, and where it is.
  QElapsedTimer lastMove_;
  std::int64_t lastTaken_ = -1;
  UploadPhase phase_ = UploadPhase::Sending;

  QLabel* imgBackground = nullptr;
  QWebEngineView* ewbBanner = nullptr;
  QFrame* frmThumbnailRim = nullptr;
  QLabel* imgThumbnail = nullptr;
  QLabel* lbTotalPrograss = nullptr;
  QProgressBar* gtotal = nullptr;
  QLabel* lbPerPrograss = nullptr;
  QProgressBar* gPer = nullptr;
  QLabel* lbCur = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* tmStart = nullptr;
  QTimer* tmWaiting = nullptr;  // counts the seconds of a wait down on screen
};

// Creates the window owned by `owner`, shows it modally, and returns its result (1 or 2).
// The caller dims the main window around it.
int ExecUploadWindow(UploadRunSetup setup, MessageAsker& asker, const std::string& serviceUrl,
                     const std::string& bannerLink, BannerLinkOpener openLink, QWidget* owner);

}  // namespace brimvale
