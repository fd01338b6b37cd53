#pragma once
// The upload window: banner, thumbnail of the photo being sent, the whole-order and
// current-photo bars, the photo's name and the cancel button. It runs the upload by itself
// once it is on screen and closes with 1 (every photo answered "ok") or 2.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "client/upload/upload_run.h"

class QLabel;
class QWebEngineView;
class QProgressBar;
class QPushButton;
class QTimer;
class QFrame;

namespace brimvale {

// Opens the banner link; the main window passes its OpenInBrowser.
using BannerLinkOpener = std::function<void(const std::string& address)>;

class TTProgress : public QDialog, private UploadObserver {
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
  void BuildControls();
  // UploadObserver
  void OnPhotoStart(std::size_t index, const PhotoItem& photo) override;
  void OnThumbnailFile(const std::string& path) override;
  void OnProgress(const UploadProgress& progress) override;
  void OnFinished() override;
  void ProcessEvents() override;

  std::unique_ptr<UploadRun> run_;
  MessageAsker& asker_;
  std::string serviceUrl_;
  std::string bannerLink_;
  BannerLinkOpener openLink_;
  bool started_ = false;
  bool finished_ = false;
  bool asking_ = false;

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
};

// Creates the window owned by `owner`, shows it modally, and returns its result (1 or 2).
// The caller dims the main window around it.
int ExecUploadWindow(UploadRunSetup setup, MessageAsker& asker, const std::string& serviceUrl,
                     const std::string& bannerLink, BannerLinkOpener openLink, QWidget* owner);

}  // namespace brimvale
