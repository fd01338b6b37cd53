#pragma once
// TTUpdate: the launcher's window. It shows the file being fetched and the bar; the work
// itself is UpdateRun's, on a worker thread, so the window keeps painting while a transfer
// waits on the host. What the run shows and asks reaches the window by queued calls.
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/request_runner.h"
#include "common/ui/cross_thread_asker.h"
#include "common/ui/qt_message_asker.h"
#include "launcher/ui/cylinder_bar.h"
#include "launcher/update_run.h"

namespace brimvale {

// What tests put in place of the real client, lock and message boxes.
struct TTUpdateHooks {
  ClientStarter startClient;            // default: the program started detached
  std::function<bool()> clientRunning;  // default: the client's main-window lock
  MessageAsker* asker = nullptr;        // default: real message boxes
};

class TTUpdate : public QDialog {
  Q_OBJECT

 public:
  explicit TTUpdate(LauncherSetup setup, TTUpdateHooks hooks = {}, QWidget* parent = nullptr);
  ~TTUpdate() override;

  // The start: the window shows, then the running-launcher and running-client tests and the
  // version check run on the worker. When they are done (formCreated): Ended, ClientRunning
  // or LauncherRunning: the window hides and the launcher ends (ended); WaitingToDownload:
  // the download timer runs them; StayingOpen: the window stays until the user closes it.
  void FormCreate();
  LauncherState state() const { return state_; }

  QLabel* lbCurFile() const { return lbCurFile_; }
  CylinderBar* gPer() const { return gPer_; }
  QTimer* DownloadTimer() const { return downloadTimer_; }

  // What the run shows, on the window's thread.
  void ShowCurrentFile(const std::string& path);
  void ShowProgressBar(bool visible);
  void SetProgress(int percent, const std::string& text);
  void SetReceived(std::int64_t received);

 signals:
  // The start is done; state() tells what follows.
  void formCreated();
  // The launcher is done (client started, or the user closed a window that stayed open).
  void ended();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class WorkerView;
  void DownloadTimerFired();
  void Centre();
  void FormCreated(LauncherState state);
  void DownloadsEnded(LauncherState state);

  QtMessageAsker ownAsker_;
  std::unique_ptr<CrossThreadAsker> runAsker_;
  std::unique_ptr<WorkerView> view_;
  std::unique_ptr<UpdateRun> run_;
  std::unique_ptr<RequestRunner> runner_;
  QLabel* lbCurFile_ = nullptr;
  CylinderBar* gPer_ = nullptr;
  QTimer* downloadTimer_ = nullptr;
  LauncherState state_ = LauncherState::StayingOpen;
  bool working_ = false;
  bool closedByUser_ = false;
};

}  // namespace brimvale
