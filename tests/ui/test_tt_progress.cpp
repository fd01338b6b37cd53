// The upload window against the local service: a whole run, cancel during a request, the
// window answering while a request stalls, the cancel question left open while a request
// moves, and the window mid-run (bars, texts, banner click), grabbed to a PNG when asked.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <chrono>

#include "client/service/document_paths.h"
#include "client/service/get_document.h"
#include "client/service/size_info.h"
#include "client/service/ui/web_engine_setup.h"
#include "client/upload/ui/tt_progress.h"
#include "common/split_items.h"
#include "library/image_fixture.h"
#include "support/dev_service_process.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

using namespace brimvale;
using namespace brimvale::testing;
namespace fs = std::filesystem;

namespace {

// A service, an order number and an upload list of generated photos.
struct Order {
  TempDir data, scratch;
  std::unique_ptr<DevServiceProcess> service;
  PhotoLists lists;
  UploadRunSetup setup;
  std::string error;

  explicit Order(const std::vector<std::string>& serviceArgs = {}) {
    service = std::make_unique<DevServiceProcess>(data.path(), serviceArgs);
    if (!service->ok()) {
      error = service->error();
      return;
    }
    ServiceEndpoint e;
    e.ServiceUrl = service->url();
    HttpResponse doc = GetDocument(e, kUploadInfoPath);
    auto items = SplitItems(doc.Body, '^');
    if (!doc.Ok() || items.size() < 2) {
      error = "no UploadInfo: " + doc.Error;
      return;
    }
    fs::create_directories(scratch / "work");
    fs::create_directories(scratch / "photos");
    setup.Lists = &lists;
    setup.Sizes = BuildSizeTable(kBuiltInSizeTableText);
    setup.OrderNo = items[0];
    setup.UploadUrl = items[1];
    setup.WorkFolder = (scratch / "work").string() + "/";
    setup.Timeouts.ConnectSeconds = 2;
    setup.Timeouts.StallSeconds = 30;
  }
  void Add(const std::string& name, int w, int h, int quality = 90) {
    const fs::path file = scratch / "photos" / name;
    WriteTestJpeg(file, w, h, false, quality);
    auto item = std::make_unique<PhotoItem>();
    item->FileName = name;
    item->FolderPath = (scratch / "photos").string() + "/";
    item->FullPath = file.string();
    item->FileSize = static_cast<std::int64_t>(fs::file_size(file));
    item->Width = w;
    item->Height = h;
    item->Quantity[0] = 1;
    lists.UploadList.push_back(lists.Adopt(std::move(item)));
  }
  std::size_t StoredCount() const {
    const fs::path dir = data.path() / "orders" / setup.OrderNo;
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string()[0] != '.';
    return n;
  }
  bool WorkFolderEmpty() const { return fs::is_empty(scratch / "work"); }
};

// The upload window's controls by what they are (their object names are the window's own).
constexpr const char* kCancelButton = "ImageButton1";
constexpr const char* kThumbnailPicture = "Image1";
constexpr const char* kBannerPicture = "Image2";

template <typename T>
T* Child(QWidget& w, const char* name) {
  return w.findChild<T*>(name);
}

// Keeps the cancel question open, as a user reading it would, until `open` says it may
// close; then answers Cancel (go on). A retry question is declined, other boxes answered OK.
class SlowReader : public MessageAsker {
 public:
  std::vector<std::string> captions;
  std::function<bool()> mayClose;
  int Ask(const std::string& caption, const std::string&, MessageIcon,
          MessageButtons buttons) override {
    captions.push_back(caption);
    if (caption != kCancelUploadCaption)
      return buttons == MessageButtons::OkCancel ? kResultCancel : kResultOk;
    QEventLoop loop;  // what a modal box runs while it is open
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (mayClose()) loop.quit();
    });
    poll.start();
    loop.exec();
    return kResultCancel;
  }
};

}  // namespace

class TestTTProgress : public QObject {
  Q_OBJECT
 private slots:
  void runsTheWholeOrderAndClosesWithOk() {
    Order order;
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.Add("a.jpg", 800, 600);
    order.Add("b.jpg", 600, 800);
    ScriptedAsker asker;
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    QCOMPARE(window.objectName(), QString("TTProgress"));
    QCOMPARE(window.windowTitle(), QString::fromUtf8("파일업로드"));
    QCOMPARE(window.size(), QSize(415, 224));
    QCOMPARE(Child<QProgressBar>(window, "gtotal")->geometry(), QRect(157, 129, 244, 16));
    QCOMPARE(Child<QProgressBar>(window, "gPer")->geometry(), QRect(157, 166, 244, 16));
    QCOMPARE(Child<QLabel>(window, kThumbnailPicture)->geometry(), QRect(9, 109, 126, 83));
    QCOMPARE(Child<QPushButton>(window, kCancelButton)->geometry(), QRect(330, 190, 71, 25));

    QCOMPARE(window.exec(), 1);
    QVERIFY(asker.asked.empty());
    QCOMPARE(order.StoredCount(), std::size_t(2));
    QVERIFY(order.WorkFolderEmpty());
    QCOMPARE(Child<QLabel>(window, "lbCur")->text(), QString("b.jpg"));
    QCOMPARE(Child<QProgressBar>(window, "gtotal")->value(), 100);
    QCOMPARE(Child<QProgressBar>(window, "gPer")->value(), 100);
    // The banner shows the service's banner page.
    auto* banner = window.findChild<QWebEngineView*>(QStringLiteral("ewbBanner"));
    QVERIFY(banner);
    QCOMPARE(banner->url().path(), QString::fromLatin1(kBannerPath));
  }

  void cancelDuringARequestDropsItAndEndsWithTheWarning() {
    Order order;
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.setup.UploadUrl += "?" + order.service->FaultQuery("stall");
    order.Add("a.jpg", 800, 600);
    order.Add("b.jpg", 800, 600);
    ScriptedAsker asker;  // OK to the cancel question and the warning
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    QTimer::singleShot(500, &window, [&] {
      QTest::mouseClick(Child<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    const auto start = std::chrono::steady_clock::now();
    QCOMPARE(window.exec(), 2);
    QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
    QCOMPARE(asker.asked.size(), std::size_t(2));
    QCOMPARE(asker.asked[0].caption, std::string("사진업로드"));
    QCOMPARE(asker.asked[0].text, std::string("파일을 업로드중입니다. 취소하시겠습니까?"));
    // A cancel the user asked for is told as such, and the bars keep what was really sent.
    QCOMPARE(asker.asked[1].text, std::string(kUploadCanceledText));
    QCOMPARE(order.StoredCount(), std::size_t(0));
    QCOMPARE(Child<QProgressBar>(window, "gtotal")->value(), 0);
    QCOMPARE(Child<QProgressBar>(window, "gPer")->format(), QString::fromUtf8("취소했습니다"));
    QCOMPARE(Child<QLabel>(window, "lbCur")->text(), QString("a.jpg"));
    QVERIFY(order.WorkFolderEmpty());
  }

  void cancelDeclinedLetsTheRunGoOn() {
    Order order({"--fault", "slow", "--fault-path", "/upload", "--slow-rate", "800000"});
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.Add("a.jpg", 1200, 900);
    ScriptedAsker asker;
    asker.answers = {kResultCancel};
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    QTimer::singleShot(300, &window, [&] {
      QTest::mouseClick(Child<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    QCOMPARE(window.exec(), 1);
    QCOMPARE(asker.asked.size(), std::size_t(1));
    QCOMPARE(asker.asked[0].caption, std::string("사진업로드"));
    QCOMPARE(order.StoredCount(), std::size_t(1));
  }

  void aStalledRequestLeavesTheWindowAnsweringAndCancelEndsItWithinASecond() {
    Order order;
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.setup.UploadUrl += "?" + order.service->FaultQuery("stall");
    order.setup.Timeouts.StallSeconds = 60;
    order.Add("a.jpg", 800, 600);
    ScriptedAsker asker;  // OK to the cancel question and the warning
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    // A timer of the window's thread goes on firing while the request waits on the host.
    int ticksWhileSending = 0;
    std::chrono::steady_clock::time_point cancelledAt{};
    QTimer heartbeat;
    heartbeat.setInterval(20);
    connect(&heartbeat, &QTimer::timeout, &window, [&] {
      if (Child<QLabel>(window, kThumbnailPicture)->pixmap().isNull()) return;  // not sending yet
      if (++ticksWhileSending != 25) return;
      cancelledAt = std::chrono::steady_clock::now();
      QTest::mouseClick(Child<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    heartbeat.start();
    QCOMPARE(window.exec(), 2);
    const auto ended = std::chrono::steady_clock::now();
    QVERIFY(ticksWhileSending >= 25);
    QVERIFY(ended - cancelledAt < std::chrono::seconds(1));
    QCOMPARE(asker.asked.size(), std::size_t(2));
    QCOMPARE(asker.asked[1].text, std::string(kUploadCanceledText));
    QCOMPARE(order.StoredCount(), std::size_t(0));
    QVERIFY(order.WorkFolderEmpty());
  }

  void aStallIsShownAsAWaitWithTheSecondsLeft() {
    Order order;
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.setup.UploadUrl += "?" + order.service->FaultQuery("stall");
    order.setup.Timeouts.StallSeconds = 20;
    order.Add("a.jpg", 800, 600);
    ScriptedAsker asker;  // OK to the cancel question and the box that follows
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    auto* photoBar = Child<QProgressBar>(window, "gPer");
    QString waiting;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, &window, [&] {
      if (!waiting.isEmpty() || !photoBar->format().contains(QString::fromUtf8("초 후 중단")))
        return;
      waiting = photoBar->format();
      if (const char* out = std::getenv("BRIMVALE_UPLOAD_STALL_GRAB")) window.grab().save(out);
      QTest::mouseClick(Child<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    poll.start();
    QTimer::singleShot(18000, &window, [&] { window.done(0); });  // the notice never came
    QCOMPARE(window.exec(), 2);
    // The service takes nothing more: the bar says the upload waits for it, with the seconds
    // left before the stall time gives the request up.
    QVERIFY2(waiting.startsWith(QString::fromUtf8("서비스를 기다리는 중 · ")), qPrintable(waiting));
    const int left =
        waiting.section(QString::fromUtf8(" · "), 1).section(QChar(0xCD08), 0, 0).toInt();
    QVERIFY2(left > 0 && left <= 20 - kStallNoticeSeconds, qPrintable(waiting));
    QCOMPARE(asker.asked.back().text, std::string(kUploadCanceledText));
  }

  void theCancelQuestionLeftOpenPastTheStallTimeDoesNotFailAMovingRequest() {
    // Photos small against the socket buffers, each request slow enough to be seen moving
    // and quick enough never to sit idle for the stall time; the run outlasts the question.
    Order order({"--fault", "slow", "--fault-path", "/upload", "--slow-rate", "800000"});
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.setup.Timeouts.StallSeconds = 2;
    for (int i = 0; i < 14; ++i) order.Add("p" + std::to_string(i) + ".jpg", 1400, 1050);
    SlowReader asker;
    QElapsedTimer open;
    int totalWhenAsked = -1, totalWhenAnswered = -1;
    QProgressBar* totalBar = nullptr;
    asker.mayClose = [&] {
      // Twice the stall time, and the run seen moving meanwhile.
      totalWhenAnswered = totalBar->value();
      return open.elapsed() > 4500 && totalWhenAnswered > totalWhenAsked;
    };
    TTProgress window(order.setup, asker, order.service->url(), "none", {});
    totalBar = Child<QProgressBar>(window, "gtotal");
    QTimer::singleShot(300, &window, [&] {
      totalWhenAsked = totalBar->value();
      open.start();
      QTest::mouseClick(Child<QPushButton>(window, kCancelButton), Qt::LeftButton);
    });
    QCOMPARE(window.exec(), 1);
    qInfo("photos of %lld bytes; whole-order bar %d when asked, %d when answered",
          static_cast<long long>(order.lists.UploadList[0]->FileSize), totalWhenAsked,
          totalWhenAnswered);
    QCOMPARE(asker.captions, std::vector<std::string>{kCancelUploadCaption});
    QVERIFY2(totalWhenAsked < 100, std::to_string(totalWhenAsked).c_str());
    QCOMPARE(order.StoredCount(), std::size_t(14));
  }

  void midRunShowsTheBarsAndTextsAndOpensTheBannerLink() {
    Order order({"--fault", "slow", "--fault-path", "/upload", "--slow-rate", "150000"});
    QVERIFY2(order.error.empty(), order.error.c_str());
    order.Add("IMG_2041.JPG", 1400, 1050);
    order.Add("가족사진.JPG", 1400, 1050);
    order.Add("IMG_2043.JPG", 1400, 1050);
    const fs::path bannerPage =
        order.data.path() / "site" / "printing" / "NewActiveX" / "banner.asp";
    fs::create_directories(bannerPage.parent_path());
    const std::string html =
        "<html><body style='margin:0;background:#ffcc33;font:bold 22px sans-serif'>"
        "<div style='padding:22px'>BANNER</div></body></html>";
    WriteFileBytes(bannerPage, std::vector<unsigned char>(html.begin(), html.end()));
    ScriptedAsker asker;
    std::vector<std::string> opened;
    TTProgress window(order.setup, asker, order.service->url(), "http://example.invalid/event",
                      [&](const std::string& a) { opened.push_back(a); });
    int total = -1, photo = -1;
    QString perText, totalText, photoFormat;
    // Looked at once the first photo is partly taken (the service reads it slowly).
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &window, [&] {
      const int p = Child<QProgressBar>(window, "gPer")->value();
      // The banner page is on screen while the photos go.
      if (total >= 0 || p < 20 || p >= 100 ||
          !window.findChild<QWebEngineView*>("ewbBanner")->isVisible())
        return;
      const QImage shot = window.grab().toImage();
      if (shot.pixelColor(200, 50) != QColor(0xff, 0xcc, 0x33)) return;  // not painted yet
      total = Child<QProgressBar>(window, "gtotal")->value();
      photo = p;
      perText = Child<QLabel>(window, "lbPerPrograss")->text();
      totalText = Child<QLabel>(window, "lbTotalPrograss")->text();
      photoFormat = Child<QProgressBar>(window, "gPer")->format();
      if (const char* out = std::getenv("BRIMVALE_UPLOAD_GRAB")) window.grab().save(out);
      QTest::mouseClick(Child<QLabel>(window, kBannerPicture), Qt::LeftButton, {},
                        QPoint(100, 200));
    });
    poll.start();
    QCOMPARE(window.exec(), 1);
    QVERIFY2(total > 0 && total < 100, std::to_string(total).c_str());
    QVERIFY2(photo > 0, std::to_string(photo).c_str());
    QVERIFY2(perText.endsWith("MB") && perText.contains("MB/"), qPrintable(perText));
    // Each bar says what it counts; mid-photo the photo bar shows its share, not a wait.
    QVERIFY2(perText.startsWith(QString::fromUtf8("이 사진")), qPrintable(perText));
    QVERIFY2(totalText.startsWith(QString::fromUtf8("전체 주문")), qPrintable(totalText));
    QVERIFY2(photo < 100, std::to_string(photo).c_str());
    QCOMPARE(photoFormat, QString("%p%"));
    QCOMPARE(opened, std::vector<std::string>{"http://example.invalid/event"});
    QCOMPARE(order.StoredCount(), std::size_t(3));
  }
};

int main(int argc, char** argv) {
  brimvale::PrepareWebViews();
  QApplication app(argc, argv);
  TestTTProgress test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_tt_progress.moc"
