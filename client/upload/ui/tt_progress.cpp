#include "client/upload/ui/tt_progress.h"

#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

#include "client/service/document_paths.h"
#include "client/service/ui/banner_view.h"
#include "common/service_url.h"
#include "common/ui/artwork.h"
#include "common/ui/queued_delivery.h"

namespace brimvale {
namespace {

constexpr int kClientWidth = 415;
constexpr int kClientHeight = 224;
constexpr QSize kThumbnailBox(126, 83);  // imgThumbnail
// What each bar stands for, before its amounts.
const char* const kTotalLabel = "전체 주문";
const char* const kPhotoLabel = "이 사진";
const char* const kCanceledBarText = "취소했습니다";
const char* const kFailedBarText = "보내지 못했습니다";

QString Labelled(const char* label, const std::string& amounts) {
  return QString::fromUtf8(label) + QStringLiteral("  ") + QString::fromStdString(amounts);
}

const char* const kBarStyle =
    "QProgressBar { background: white; border: 1px solid rgb(0, 128, 255); color: black;"
    " text-align: center; font-size: 11px; }"
    "QProgressBar::chunk { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
    " stop: 0 rgb(0, 128, 255), stop: 1 rgb(179, 218, 255)); }";

const char* const kCancelStyle =
    "QPushButton { border: none; border-image: url(:/buttons/ImageButton1_up.png); }"
    "QPushButton:hover { border-image: url(:/buttons/ImageButton1_over.png); }"
    "QPushButton:pressed { border-image: url(:/buttons/ImageButton1_down.png); }"
    "QPushButton:disabled { border-image: url(:/buttons/ImageButton1_disabled.png); }"
    "QPushButton:focus { border: 2px solid rgb(255, 210, 120); border-radius: 4px; }";

QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour,
                  int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, 15);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  QFont f = l->font();
  f.setPixelSize(12);
  l->setFont(f);
  return l;
}

QProgressBar* Bar(QWidget* parent, const char* name, int x, int y) {
  auto* b = new QProgressBar(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 244, 16);
  b->setRange(0, 100);
  b->setValue(0);
  b->setTextVisible(true);
  b->setFormat("%p%");
  b->setStyleSheet(kBarStyle);
  return b;
}

}  // namespace

// The run's reports on its worker thread, handed on to the window by queued calls. The
// thumbnail is read here: its file is gone once the attempt ends.
class TTProgress::WorkerObserver : public UploadObserver {
 public:
  explicit WorkerObserver(TTProgress* window)
      : window_(window), deliver_(QueuedDeliveryTo(window)) {}
  void OnPhotoStart(std::size_t, const PhotoItem& photo) override {
    deliver_([w = window_, name = photo.FileName] { w->OnPhotoStart(name); });
  }
  void OnThumbnailFile(const std::string& path) override {
    QImage thumb(QString::fromStdString(path));
    if (!thumb.isNull())
      thumb = thumb.scaled(kThumbnailBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    deliver_([w = window_, thumb] { w->OnThumbnail(thumb); });
  }
  void OnProgress(const UploadProgress& p) override {
    deliver_([w = window_, p] { w->OnProgress(p); });
  }
  void OnFinished() override {
    deliver_([w = window_] { w->OnFinished(); });
  }

 private:
  TTProgress* window_;
  RequestRunner::Deliver deliver_;
};

TTProgress::TTProgress(UploadRunSetup setup, MessageAsker& asker, std::string serviceUrl,
                       std::string bannerLink, BannerLinkOpener openLink, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      run_(std::make_unique<UploadRun>(std::move(setup))),  // FormCreate: the totals
      asker_(asker),
      runAsker_(this, asker),
      observer_(std::make_unique<WorkerObserver>(this)),
      runner_(std::make_unique<RequestRunner>(QueuedDeliveryTo(this))),
      serviceUrl_(std::move(serviceUrl)),
      bannerLink_(std::move(bannerLink)),
      openLink_(std::move(openLink)) {
  setObjectName("TTProgress");
  setWindowTitle(QString::fromUtf8(kUploadCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  BuildControls();
  // A retry question that waited behind an answered cancel question is not asked any more.
  runAsker_.answerInstead = [this](MessageIcon, MessageButtons buttons) -> std::optional<int> {
    if (run_->Canceled() && HasCancel(buttons)) return kResultCancel;
    return std::nullopt;
  };
}

TTProgress::~TTProgress() {
  // A run still going (the window destroyed early) stops, and a question it waits on is
  // answered, before its thread is joined.
  run_->Cancel();
  runAsker_.Close();
  runner_->CancelAndWait();
}

void TTProgress::BuildControls() {
  imgBackground = new QLabel(this);
  imgBackground->setObjectName("Image2");
  imgBackground->setGeometry(0, 0, kClientWidth, kClientHeight);
  imgBackground->setPixmap(ArtworkPixmap(QStringLiteral(":/upload/Image2.png")));
  imgBackground->setAccessibleName(QString::fromUtf8("배너 열기"));
  imgBackground->setCursor(Qt::PointingHandCursor);
  imgBackground->installEventFilter(this);

  ewbBanner = NewBannerView(this, serviceUrl_);
  ewbBanner->setObjectName("ewbBanner");
  ewbBanner->setGeometry(10, 15, 396, 76);
  ewbBanner->setContextMenuPolicy(Qt::NoContextMenu);
  // Until the service's page is in, the window's own banner picture shows through.
  ewbBanner->page()->setBackgroundColor(Qt::transparent);
  // Clicks go through to the background picture, which opens the banner link.
  ewbBanner->setAttribute(Qt::WA_TransparentForMouseEvents);
  // An empty web view paints black: it stays hidden, the window's own picture showing, until
  // the page is in.
  ewbBanner->hide();
  connect(ewbBanner, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (ok) ewbBanner->show();
  });

  frmThumbnailRim = new QFrame(this);
  frmThumbnailRim->setObjectName("Shape1");
  frmThumbnailRim->setGeometry(8, 108, 128, 85);
  frmThumbnailRim->setStyleSheet(
      "QFrame#Shape1 { background: black; border: 1px solid rgb(0, 128, 255); }");
  imgThumbnail = new QLabel(this);
  imgThumbnail->setObjectName("Image1");
  imgThumbnail->setGeometry(9, 109, 126, 83);
  imgThumbnail->setAlignment(Qt::AlignCenter);
  imgThumbnail->setAccessibleName(QString::fromUtf8("보내는 사진"));

  const QColor white(255, 255, 255), yellow(255, 255, 0);
  lbTotalPrograss =
      TextLabel(this, "lbTotalPrograss", QString::fromUtf8(kTotalLabel), white, 157, 113, 244);
  gtotal = Bar(this, "gtotal", 157, 129);
  lbPerPrograss =
      TextLabel(this, "lbPerPrograss", QString::fromUtf8(kPhotoLabel), white, 157, 152, 244);
  gPer = Bar(this, "gPer", 157, 166);
  // The labels above the bars change with the counts; the bars keep names of their own.
  gtotal->setAccessibleName(QString::fromUtf8("전체 주문 진행률"));
  gPer->setAccessibleName(QString::fromUtf8("이 사진 진행률"));
  lbTotalPrograss->setBuddy(gtotal);
  lbPerPrograss->setBuddy(gPer);
  lbCur = TextLabel(this, "lbCur", QString::fromUtf8("현재진행률"), yellow, 13, 202, 310);

  btnCancel = new QPushButton(QString(), this);
  btnCancel->setObjectName("ImageButton1");
  btnCancel->setAccessibleName(QString::fromUtf8("취소"));
  btnCancel->setGeometry(330, 190, 71, 25);
  btnCancel->setStyleSheet(kCancelStyle);
  btnCancel->setCursor(Qt::PointingHandCursor);
  btnCancel->setFocusPolicy(Qt::StrongFocus);
  btnCancel->setAutoDefault(true);
  connect(btnCancel, &QPushButton::clicked, this, &TTProgress::btnCancelClick);

  tmStart = new QTimer(this);
  tmStart->setObjectName("Timer1");
  tmStart->setInterval(100);
  connect(tmStart, &QTimer::timeout, this, &TTProgress::tmStartTimer);

  tmWaiting = new QTimer(this);
  tmWaiting->setInterval(500);
  connect(tmWaiting, &QTimer::timeout, this, &TTProgress::RefreshPhotoBar);
}

void TTProgress::ShowBanner(const std::string& bannerUrl) {
  const QUrl url(QString::fromStdString(bannerUrl));
  // Only the service's own web addresses are loaded.
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
    ewbBanner->setUrl(url);
}

void TTProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* owner = parentWidget()) {
    const QRect o = owner->window()->frameGeometry();
    move(o.center() - QPoint(width() / 2, height() / 2));
  }
  if (!started_) tmStart->start();  // FormShow
}

void TTProgress::tmStartTimer() {
  tmStart->stop();
  if (started_) return;
  started_ = true;
  ShowBanner(JoinServiceUrl(serviceUrl_, kBannerPath));
  lastMove_.start();
  tmWaiting->start();
  UploadRun* run = run_.get();
  runner_->Run<int>([run, observer = observer_.get(), asker = &runAsker_](
                        const CancelToken&,
                        const RequestRunner::Progress&) { return run->Run(*observer, *asker); },
                    [this](int result) { RunEnded(result); });
}

void TTProgress::RunEnded(int result) {
  if (asking_) {  // the cancel question is open: the window closes once it is answered
    pendingResult_ = result;
    return;
  }
  finished_ = true;
  done(result);
}

void TTProgress::btnCancelClick() {
  if (finished_ || asking_ || run_->Canceled()) return;
  // The transfer goes on while the question is open; the run's own questions wait for it.
  asking_ = true;
  runAsker_.Hold();
  const int answer = asker_.Ask(kCancelUploadCaption, kCancelUploadQuestion, MessageIcon::Question,
                                MessageButtons::OkCancel);
  asking_ = false;
  if (answer == kResultOk && !finished_ && !pendingResult_) {
    // The running request ends within a few hundredths of a second and drops its
    // connection; the run then ends with the warning, and the window closes with 2.
    run_->Cancel();
    if (!started_) {  // cancelled before the run began: run it now, it ends at once
      tmStart->stop();
      tmStartTimer();
    }
  }
  runAsker_.Release();
  if (pendingResult_) RunEnded(*std::exchange(pendingResult_, std::nullopt));
}

void TTProgress::imBannerClick() {
  if (openLink_) openLink_(bannerLink_);
}

bool TTProgress::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgBackground && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    imBannerClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TTProgress::reject() {
  if (finished_) {
    QDialog::reject();
    return;
  }
  btnCancelClick();
}

void TTProgress::closeEvent(QCloseEvent* event) {
  if (finished_) {
    event->accept();
    return;
  }
  event->ignore();
  btnCancelClick();
}

void TTProgress::OnPhotoStart(const std::string& fileName) {
  lbCur->setText(QString::fromStdString(fileName));
  gPer->setValue(0);
  lastMove_.restart();
  lastTaken_ = -1;
  phase_ = UploadPhase::Sending;
  RefreshPhotoBar();
}

void TTProgress::OnThumbnail(const QImage& thumb) {
  if (thumb.isNull()) {
    imgThumbnail->clear();
    return;
  }
  imgThumbnail->setPixmap(QPixmap::fromImage(thumb));
}

void TTProgress::OnProgress(const UploadProgress& p) {
  if (finished_) return;
  if (p.Taken != lastTaken_) {
    lastTaken_ = p.Taken;
    lastMove_.restart();
  }
  phase_ = p.Phase;
  gtotal->setValue(p.TotalPercent);
  gPer->setValue(p.PhotoPercent);
  lbTotalPrograss->setText(Labelled(kTotalLabel, p.TotalText));
  lbPerPrograss->setText(Labelled(kPhotoLabel, p.PhotoText));
  RefreshPhotoBar();
}

void TTProgress::RefreshPhotoBar() {
  if (!tmWaiting->isActive()) return;
  const int quiet = static_cast<int>(lastMove_.elapsed() / 1000);
  gPer->setFormat(
      QString::fromStdString(PhotoBarText(phase_, quiet, run_->Timeouts().StallSeconds)));
}

void TTProgress::OnFinished() {
  tmWaiting->stop();
  // Only a run the service accepted whole fills the bars; otherwise they keep what it took.
  const bool allOk = run_->OkCount() == run_->PhotoCount();
  const UploadProgress p = FinalUploadProgress(run_->SentBytes(), run_->GrandTotal(), allOk);
  gtotal->setValue(p.TotalPercent);
  lbTotalPrograss->setText(Labelled(kTotalLabel, p.TotalText));
  if (allOk) {
    gPer->setValue(100);
    gPer->setFormat(QStringLiteral("%p%"));
  } else {
    gPer->setFormat(QString::fromUtf8(run_->Canceled() ? kCanceledBarText : kFailedBarText));
  }
}

int ExecUploadWindow(UploadRunSetup setup, MessageAsker& asker, const std::string& serviceUrl,
                     const std::string& bannerLink, BannerLinkOpener openLink, QWidget* owner) {
  TTProgress window(std::move(setup), asker, serviceUrl, bannerLink, std::move(openLink), owner);
  return window.exec();
}

}  // namespace brimvale
