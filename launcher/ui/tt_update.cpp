#include "launcher/ui/tt_update.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QProcess>
#include <QScreen>

#include "common/number_format.h"
#include "common/ui/queued_delivery.h"
#include "launcher/client_window_lock.h"

namespace brimvale {
namespace {

constexpr int kClientWidth = 374;
constexpr int kClientHeight = 123;

bool StartDetached(const std::string& path, std::string* error) {
  if (QProcess::startDetached(QString::fromStdString(path), {})) return true;
  if (error) *error = "cannot start " + path;
  return false;
}

}  // namespace

// The run's view on its worker thread: every call is handed on to the window.
class TTUpdate::WorkerView : public UpdateView {
 public:
  explicit WorkerView(TTUpdate* window) : window_(window), deliver_(QueuedDeliveryTo(window)) {}
  void ShowCurrentFile(const std::string& path) override {
    deliver_([w = window_, path] { w->ShowCurrentFile(path); });
  }
  void ShowProgressBar(bool visible) override {
    deliver_([w = window_, visible] { w->ShowProgressBar(visible); });
  }
  void SetProgress(int percent, const std::string& text) override {
    deliver_([w = window_, percent, text] { w->SetProgress(percent, text); });
  }
  void SetReceived(std::int64_t received) override {
    deliver_([w = window_, received] { w->SetReceived(received); });
  }

 private:
  TTUpdate* window_;
  RequestRunner::Deliver deliver_;
};

TTUpdate::TTUpdate(LauncherSetup setup, TTUpdateHooks hooks, QWidget* parent)
    : QDialog(parent), ownAsker_(this) {
  setObjectName(QStringLiteral("TTUpdate"));
  setWindowTitle(QStringLiteral("브림베일 뷰어 업데이트"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/brimvale.png")));
  setFixedSize(kClientWidth, kClientHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(99, 98, 100));
  setPalette(pal);
  setAutoFillBackground(true);

  // A heading where the window's picture would sit; the labelled controls follow below it.
  auto* heading = new QLabel(QStringLiteral("브림베일 뷰어를 최신 버전으로 업데이트합니다."), this);
  heading->setObjectName(QStringLiteral("lbHeading"));
  heading->setGeometry(14, 14, kClientWidth - 28, 20);
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  heading->setFont(headingFont);
  heading->setStyleSheet(QStringLiteral("color: rgb(235, 235, 238);"));

  lbCurFile_ = new QLabel(QStringLiteral("현재진행률"), this);
  lbCurFile_->setObjectName(QStringLiteral("lbCurFile"));
  lbCurFile_->setGeometry(14, 42, kClientWidth - 28, 15);
  lbCurFile_->setStyleSheet(QStringLiteral("color: white;"));

  gPer_ = new CylinderBar(this);
  gPer_->setObjectName(QStringLiteral("gPer"));
  gPer_->setGeometry(12, 57, 346, 21);
  gPer_->setText(QStringLiteral("%  0.0MB/0.0MB"));

  auto* note =
      new QLabel(QStringLiteral("업데이트가 끝나면 프로그램이 자동으로 시작됩니다."), this);
  note->setObjectName(QStringLiteral("lbNote"));
  note->setGeometry(14, 90, kClientWidth - 28, 18);
  note->setStyleSheet(QStringLiteral("color: rgb(190, 190, 196);"));

  downloadTimer_ = new QTimer(this);
  downloadTimer_->setObjectName(QStringLiteral("Timer1"));
  downloadTimer_->setInterval(1000);
  downloadTimer_->setSingleShot(false);
  connect(downloadTimer_, &QTimer::timeout, this, &TTUpdate::DownloadTimerFired);

  if (!hooks.startClient) hooks.startClient = StartDetached;
  if (!hooks.clientRunning) hooks.clientRunning = IsClientWindowOpen;
  // The client is started on the run's thread, which waits for the answer: a start that
  // fails is told in a box before the launcher ends.
  ClientStarter starter = std::move(hooks.startClient);
  runAsker_ = std::make_unique<CrossThreadAsker>(this, hooks.asker ? *hooks.asker : ownAsker_);
  view_ = std::make_unique<WorkerView>(this);
  run_ = std::make_unique<UpdateRun>(std::move(setup), *runAsker_, *view_, std::move(starter),
                                     std::move(hooks.clientRunning));
  runner_ = std::make_unique<RequestRunner>(QueuedDeliveryTo(this));
  Centre();
}

TTUpdate::~TTUpdate() {
  // A transfer still going ends at once, and a question it waits on is answered, before its
  // thread is joined.
  run_->Cancel();
  runAsker_->Close();
  runner_->CancelAndWait();
}

void TTUpdate::Centre() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
}

void TTUpdate::FormCreate() {
  // On screen before anything goes over the network, so a slow host is seen waiting.
  show();
  working_ = true;
  UpdateRun* run = run_.get();
  runner_->Run<LauncherState>(
      [run](const CancelToken&, const RequestRunner::Progress&) { return run->FormCreate(); },
      [this](LauncherState state) { FormCreated(state); });
}

void TTUpdate::FormCreated(LauncherState state) {
  working_ = false;
  state_ = state;
  emit formCreated();
  switch (state) {
    case LauncherState::Ended:
    case LauncherState::ClientRunning:
    case LauncherState::LauncherRunning:
      hide();
      emit ended();
      return;
    case LauncherState::WaitingToDownload:
      downloadTimer_->start();
      return;
    case LauncherState::StayingOpen:
      return;
  }
}

void TTUpdate::DownloadTimerFired() {
  downloadTimer_->stop();
  working_ = true;
  UpdateRun* run = run_.get();
  runner_->Run<LauncherState>(
      [run](const CancelToken&, const RequestRunner::Progress&) {
        return run->DownloadMarkedFiles();
      },
      [this](LauncherState state) { DownloadsEnded(state); });
}

void TTUpdate::DownloadsEnded(LauncherState state) {
  working_ = false;
  state_ = state;
  if (state_ == LauncherState::Ended || closedByUser_) {
    hide();
    emit ended();
  }
}

void TTUpdate::closeEvent(QCloseEvent* event) {
  // A running download sequence goes on to its end; the window only disappears.
  if (working_ || downloadTimer_->isActive()) {
    closedByUser_ = true;
    event->accept();
    return;
  }
  event->accept();
  emit ended();
}

void TTUpdate::ShowCurrentFile(const std::string& path) {
  // A long path keeps its start and its file name; the whole of it is in the tip.
  const QString full = QString::fromStdString(path);
  lbCurFile_->setToolTip(full);
  lbCurFile_->setText(
      lbCurFile_->fontMetrics().elidedText(full, Qt::ElideMiddle, lbCurFile_->width()));
}

void TTUpdate::ShowProgressBar(bool visible) { gPer_->setVisible(visible); }

void TTUpdate::SetProgress(int percent, const std::string& text) {
  gPer_->setValue(percent);
  gPer_->setText(QString::fromStdString(text));
}

void TTUpdate::SetReceived(std::int64_t received) {
  gPer_->setTextOnly(QString::fromStdString(FormatOneDecimal(received / 1048576.0)) +
                     QStringLiteral("MB"));
}

}  // namespace brimvale
