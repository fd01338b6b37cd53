#pragma once
// TTUpdate: the launcher's window. It shows the file being fetched and the bar; the work
// itself is UpdateRun's.
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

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

class TTUpdate : public QDialog, public UpdateView {
  Q_OBJECT

 public:
  explicit TTUpdate(LauncherSetup setup, TTUpdateHooks hooks = {}, QWidget* parent = nullptr);
  ~TTUpdate() override;

  // The start: the running-client test and the version check. Ended or ClientRunning: the
  // launcher ends; WaitingToDownload: show the window, the download timer runs them;
  // StayingOpen: show the window until the user closes it.
  LauncherState FormCreate();
  LauncherState state() const { return state_; }

  QLabel* lbCurFile() const { return lbCurFile_; }
  CylinderBar* gPer() const { return gPer_; }
  QTimer* DownloadTimer() const { return downloadTimer_; }

  // UpdateView
  void ShowCurrentFile(const std::string& path) override;
  void ShowProgressBar(bool visible) override;
  void SetProgress(int percent, const std::string& text) override;
  void SetReceived(std::int64_t received) override;
  void ProcessEvents() override;

 signals:
  // The launcher is done (client started, or the user closed a window that stayed open).
  void ended();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void DownloadTimerFired();
  void Centre();

  QtMessageAsker ownAsker_;
  std::unique_ptr<UpdateRun> run_;
  QLabel* lbCurFile_ = nullptr;
  CylinderBar* gPer_ = nullptr;
  QTimer* downloadTimer_ = nullptr;
  LauncherState state_ = LauncherState::StayingOpen;
  bool working_ = false;
  bool closedByUser_ = false;
};

}  // namespace brimvale
