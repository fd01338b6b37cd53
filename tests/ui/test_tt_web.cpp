// The web window on the real browser engine: sizes, caption, one window at a time, the
// reload of its address on activation, new windows kept inside, and the price page of the
// local service.
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "client/service/ui/service_web_page.h"
#include "client/service/ui/tt_web.h"
#include "client/service/ui/web_engine_setup.h"
#include "client/service/ui/web_window.h"
#include "support/dev_service_process.h"
#include "support/test_support.h"

using namespace brimvale;
namespace fs = std::filesystem;
using brimvale::testing::DevServiceProcess;
using brimvale::testing::TempDir;

namespace {

// Generous: the engine's first start on a cold machine takes seconds.
constexpr int kLoadTimeoutMs = 30000;

// The pages the tests open, over their owner window.
ServicePages* pages = nullptr;

// Runs check on the web window that ServicePages::Show opens, then closes it, so the modal
// call returns whatever the check found.
void WhileShowing(std::function<void(TTWeb*)> check) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, check] {
    TTWeb* web = pages->Current();
    if (!web || !web->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    check(web);
    web->reject();
  });
  poll->start();
}

bool WaitLoaded(QWebEngineView* view, QSignalSpy& spy) {
  if (spy.isEmpty() && !spy.wait(kLoadTimeoutMs)) return false;
  return spy.takeFirst().at(0).toBool() && view != nullptr;
}

}  // namespace

class TestTTWeb : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void ownSizeCaptionAndCentre();
  void outerSizeWhenGivenAndOneWindowAtATime();
  void pricePageFromTheLocalService();
  void activationGoesBackToTheKeptAddress();
  void newWindowsStayInsideTheWindow();

 public:
  // The service outlives the application: the engine holds its connections open until then,
  // and the service ends only when they close.
  std::unique_ptr<DevServiceProcess> TakeService() { return std::move(service_); }

 private:
  QString Page(const char* path) const { return QString::fromStdString(service_->url()) + path; }

  std::unique_ptr<TempDir> data_;
  std::unique_ptr<DevServiceProcess> service_;
  std::unique_ptr<QWidget> owner_;
  std::vector<std::string> opened_;
  std::unique_ptr<ServicePages> pages_;
};

void TestTTWeb::initTestCase() {
  data_ = std::make_unique<TempDir>();
  fs::copy(fs::path(BRIMVALE_SOURCE_DIR) / "devservice/demo-data/site", data_->path() / "site",
           fs::copy_options::recursive);
  service_ = std::make_unique<DevServiceProcess>(data_->path());
  QVERIFY2(service_->ok(), service_->error().c_str());
  testing::WriteSiteFile(data_->path(), "/t/a.html", "<title>A</title><p>a</p>");
  testing::WriteSiteFile(data_->path(), "/t/b.html", "<title>B</title><p>b</p>");

  owner_ = std::make_unique<QWidget>();
  owner_->setWindowTitle(QStringLiteral("owner"));
  owner_->setGeometry(100, 80, 1000, 700);
  owner_->show();
  QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
  pages_ = std::make_unique<ServicePages>(owner_.get(),
                                          [this](const std::string& a) { opened_.push_back(a); });
  pages = pages_.get();
}

void TestTTWeb::cleanupTestCase() {
  pages = nullptr;
  pages_.reset();
  owner_.reset();
}

void TestTTWeb::ownSizeCaptionAndCentre() {
  QSize size;
  QString caption;
  QPoint centre;
  WhileShowing([&](TTWeb* web) {
    size = web->size();
    caption = web->windowTitle();
    centre = web->frameGeometry().center();
  });
  pages_->Show(QStringLiteral("브림베일사진인화"), Page("/notice/popup.asp"), 0, 0);
  QCOMPARE(size, QSize(525, 390));
  QCOMPARE(caption, QStringLiteral("브림베일사진인화"));
  QVERIFY2((centre - owner_->frameGeometry().center()).manhattanLength() <= 2,
           "centred on the main window");
  QVERIFY(pages_->Current() == nullptr);  // released when it closed
}

void TestTTWeb::outerSizeWhenGivenAndOneWindowAtATime() {
  QSize outer;
  QPointer<TTWeb> first;
  bool sameWindow = false;
  QString caption;
  QUrl address;
  WhileShowing([&](TTWeb* web) {
    outer = web->frameGeometry().size();
    first = web;
    // A second call while it is open shows its page in the same window.
    pages_->Show(QStringLiteral("둘째"), Page("/t/b.html"), 0, 0);
    sameWindow = pages_->Current() == web;
    caption = web->windowTitle();
    address = web->Address();
  });
  pages_->Show(QStringLiteral("알림"), Page("/t/a.html"), 360, 420);
  QCOMPARE(outer, QSize(420, 360));
  QVERIFY2(sameWindow, "the open window shows the second page");
  QCOMPARE(caption, QStringLiteral("둘째"));
  QCOMPARE(address.toString(), Page("/t/b.html"));
  QVERIFY(first.isNull());
}

void TestTTWeb::pricePageFromTheLocalService() {
  bool loaded = false;
  QString title, caption, text;
  QSize outer;
  WhileShowing([&](TTWeb* web) {
    QSignalSpy spy(web->Browser(), &QWebEngineView::loadFinished);
    loaded = WaitLoaded(web->Browser(), spy);
    title = web->Browser()->title();
    caption = web->windowTitle();
    outer = web->frameGeometry().size();
    bool done = false;
    web->Browser()->page()->toPlainText([&](const QString& t) {
      text = t;
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, kLoadTimeoutMs);
  });
  pages_->OpenPricePage(service_->url() + "/");
  QVERIFY(loaded);
  QCOMPARE(caption, QStringLiteral("가격정보"));
  QCOMPARE(outer, QSize(670, 510));
  QCOMPARE(title, QStringLiteral("가격정보"));
  QVERIFY2(text.contains(QStringLiteral("4x6")) && text.contains(QStringLiteral("원")),
           qPrintable(text));
}

void TestTTWeb::activationGoesBackToTheKeptAddress() {
  TTWeb web(owner_.get(), [this](const std::string& a) { opened_.push_back(a); });
  web.setWindowTitle(QStringLiteral("안내"));
  web.SetAddress(Page("/t/a.html"));
  QSignalSpy loads(web.Browser(), &QWebEngineView::loadFinished);
  QSignalSpy activations(&web, &TTWeb::activated);
  web.show();
  web.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&web));
  QVERIFY(WaitLoaded(web.Browser(), loads));
  QCOMPARE(web.Browser()->url().toString(), Page("/t/a.html"));

  // The user goes elsewhere in the page, then to another window and back.
  web.Browser()->load(QUrl(Page("/t/b.html")));
  QVERIFY(WaitLoaded(web.Browser(), loads));
  QCOMPARE(web.Browser()->title(), QStringLiteral("B"));
  QWidget other;
  other.setGeometry(20, 20, 200, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QTRY_VERIFY(!web.isActiveWindow());
  const int before = activations.count();
  web.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&web));
  QTRY_VERIFY(activations.count() > before);
  QVERIFY(WaitLoaded(web.Browser(), loads));
  QCOMPARE(web.Browser()->url().toString(), Page("/t/a.html"));
  QCOMPARE(web.Browser()->title(), QStringLiteral("A"));
}

void TestTTWeb::newWindowsStayInsideTheWindow() {
  QVERIFY(ServiceWebPage::IsWebUrl(QUrl(QStringLiteral("HTTPS://x/"))));
  QVERIFY(!ServiceWebPage::IsWebUrl(QUrl(QStringLiteral("file:///etc/hostname"))));
  QVERIFY(!ServiceWebPage::IsWebUrl(QUrl(QStringLiteral("mailto:a@b"))));

  TTWeb web(owner_.get(), [this](const std::string& a) { opened_.push_back(a); });
  web.SetAddress(Page("/t/a.html"));
  QSignalSpy loads(web.Browser(), &QWebEngineView::loadFinished);
  web.show();
  web.activateWindow();
  QVERIFY(WaitLoaded(web.Browser(), loads));
  const QList<QWidget*> before = QApplication::topLevelWidgets();
  web.Browser()->page()->runJavaScript(
      QStringLiteral("window.open('%1', '_blank');").arg(Page("/t/b.html")));
  QVERIFY(WaitLoaded(web.Browser(), loads));
  QCOMPARE(web.Browser()->url().toString(), Page("/t/b.html"));
  QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
  QVERIFY(opened_.empty());
}

int main(int argc, char** argv) {
  PrepareWebViews();
  std::unique_ptr<DevServiceProcess> service;
  int rc = 0;
  {
    QApplication app(argc, argv);
    TestTTWeb test;
    rc = QTest::qExec(&test, argc, argv);
    service = test.TakeService();
  }
  service.reset();
  return rc;
}

#include "test_tt_web.moc"
