// The web window on the real browser engine: sizes, caption, one window at a time, the
// reload of its address on activation, new windows kept inside, the price page of the
// local service; the hosts it trusts, and pages that try to leave the service, start a
// download or open the browser by themselves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "client/service/guide_info.h"
#include "client/service/notice_info.h"
#include "client/service/service_web_addresses.h"
#include "client/service/ui/banner_view.h"
#include "client/service/ui/service_web_page.h"
#include "client/service/ui/service_web_rules.h"
#include "client/service/ui/tt_web.h"
#include "client/service/ui/web_engine_setup.h"
#include "client/service/ui/web_window.h"
#include "common/service_url.h"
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
  void escapeClosesItWhereverTheKeyboardIs();
  void pricePageFromTheLocalService();
  void theDemoPagesPromiseNoDiscount();
  void activationGoesBackToTheKeptAddress();
  void newWindowsStayInsideTheWindow();
  void trustedHostsAreTheServiceAndWhatItsDocumentsName();
  void theBrowserOpensAtMostOnceASecond();
  void eachUserActionOpensTheBrowserOnceAndOnlyForAWhile();
  void aPageCannotLeaveTheServiceByItself();
  void aPageCannotStartADownload();
  void aPageSendsNoRequestOutsideTheService();
  void aClickOpensOneBrowserWindowHoweverThePageLoops();
  void theBannerStaysOnTheServiceAndStopsAtItsDeadline();

 public:
  // The service outlives the application: the engine holds its connections open until then,
  // and the service ends only when they close.
  std::unique_ptr<DevServiceProcess> TakeService() { return std::move(service_); }

 private:
  QString Page(const char* path) const { return QString::fromStdString(service_->url()) + path; }
  // The same service under a name it does not trust (and that the service refuses).
  QString Foreign(const char* path) const {
    return QStringLiteral("http://localhost:%1%2").arg(service_->port()).arg(QLatin1String(path));
  }
  // A web window showing `path` of the service, loaded.
  std::unique_ptr<TTWeb> ShownAt(const char* path) {
    auto web = std::make_unique<TTWeb>(owner_.get(),
                                       [this](const std::string& a) { opened_.push_back(a); });
    web->SetAddress(Page(path));
    QSignalSpy loads(web->Browser(), &QWebEngineView::loadFinished);
    web->show();
    web->activateWindow();
    if (!WaitLoaded(web->Browser(), loads)) return nullptr;
    return web;
  }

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
  testing::WriteSiteFile(data_->path(), "/t/file.bin", std::string(4096, 'x'));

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

void TestTTWeb::escapeClosesItWhereverTheKeyboardIs() {
  bool closed = false;
  QString name;
  WhileShowing([&](TTWeb* web) {
    name = web->Browser()->accessibleName();
    // The page has the keyboard: Escape still closes the window.
    QWidget* page = web->Browser()->focusProxy() ? web->Browser()->focusProxy() : web->Browser();
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    closed = !web->isVisible();
  });
  pages_->Show(QStringLiteral("가격정보"), Page("/t/a.html"), 0, 0);
  QVERIFY2(closed, "Escape closes the web window");
  QCOMPARE(name, QStringLiteral("가격정보"));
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
  pages_->OpenPricePage(JoinServiceUrl(service_->url(), "/"));
  QVERIFY(loaded);
  QCOMPARE(caption, QStringLiteral("가격정보"));
  QCOMPARE(outer, QSize(670, 510));
  QCOMPARE(title, QStringLiteral("가격정보"));
  QVERIFY2(text.contains(QStringLiteral("4x6")) && text.contains(QStringLiteral("원")),
           qPrintable(text));
}

// The demo service's pages promise nothing the client does not do: no total shows a
// discount, so no page offers one.
void TestTTWeb::theDemoPagesPromiseNoDiscount() {
  const std::string discount = "\xC7\xD2\xC0\xCE";  // "할인" in CP949
  int pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(BRIMVALE_SOURCE_DIR) /
                                                        "devservice/demo-data/site")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QVERIFY2(bytes.find(discount) == std::string::npos, e.path().c_str());
    ++pages;
  }
  QVERIFY(pages > 5);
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
  opened_.clear();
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

void TestTTWeb::trustedHostsAreTheServiceAndWhatItsDocumentsName() {
  ServiceEndpoint endpoint;
  endpoint.ServiceUrl = "http://127.0.0.1:8790";
  const NoticeInfo notices = BuildNoticeInfo(
      "open^https://news.example.com/n|quiet^none|popup^http://pop.example.com:8080/p^400^300");
  const GuideMenu guide = BuildGuideMenu("how^http://guide.example.com/g.asp|-");
  ServiceWebRules rules;
  rules.Trust(ServiceWebAddresses(endpoint, guide, notices));
  const struct {
    const char* url;
    bool trusted;
  } cases[] = {
      {"http://127.0.0.1:8790/notice/1.asp", true},
      {"https://127.0.0.1:8790/", false},  // only the scheme that was named
      {"http://127.0.0.1:8791/", false},
      {"http://127.0.0.1/", false},
      {"http://localhost:8790/", false},
      {"http://127.0.0.1:8790@evil.example.com/", false},
      {"http://GUIDE.example.com/other.asp", true},
      {"https://guide.example.com/", false},  // named on http only
      {"https://guide.example.com:80/", false},
      {"http://news.example.com/n", false},  // named on https: no way down to http
      {"http://guide.example.com:8080/", false},
      {"https://news.example.com/n", true},
      {"http://pop.example.com:8080/other", true},
      {"http://pop.example.com/", false},
      {"http://evil.example.com/", false},
      {"http://sub.guide.example.com/", false},
      {"ftp://guide.example.com/", false},
      {"file:///etc/hostname", false},
      {"data:text/html,<p>x</p>", false},
      {"javascript:alert(1)", false},
      {"about:blank", false},
  };
  for (const auto& c : cases)
    QVERIFY2(rules.OnService(QUrl(QString::fromLatin1(c.url))) == c.trusted, c.url);
  // What a page may ask for besides: WebSockets under the same rule, and what never leaves
  // the engine.
  const struct {
    const char* url;
    bool allowed;
  } requests[] = {
      {"http://127.0.0.1:8790/img.png", true},
      {"ws://127.0.0.1:8790/live", true},
      {"wss://127.0.0.1:8790/live", false},
      {"ws://127.0.0.1:8791/live", false},
      {"wss://news.example.com/live", true},
      {"ws://news.example.com/live", false},
      {"data:text/html,<p>x</p>", true},
      {"about:blank", true},
      {"blob:http://127.0.0.1:8790/0f1e2d3c", true},
      {"blob:http://evil.example.com/0f1e2d3c", false},
      {"ftp://guide.example.com/", false},
      {"file:///etc/hostname", false},
      {"http://evil.example.com/x.js", false},
  };
  for (const auto& r : requests)
    QVERIFY2(rules.AllowsRequest(QUrl(QString::fromLatin1(r.url))) == r.allowed, r.url);
  // "none" names no host.
  QVERIFY(!rules.OnService(QUrl(QStringLiteral("http://none/"))));
}

void TestTTWeb::theBrowserOpensAtMostOnceASecond() {
  ServiceWebRules::Clock::time_point now{};
  ServiceWebRules rules([&now] { return now; });
  QVERIFY(rules.TakeBrowserTurn());
  now += std::chrono::milliseconds(999);
  QVERIFY(!rules.TakeBrowserTurn());
  now += std::chrono::milliseconds(1);
  QVERIFY(rules.TakeBrowserTurn());
  QVERIFY(!rules.TakeBrowserTurn());
}

void TestTTWeb::eachUserActionOpensTheBrowserOnceAndOnlyForAWhile() {
  ServiceWebRules::Clock::time_point now{};
  auto rules = std::make_shared<ServiceWebRules>([&now] { return now; });
  std::vector<std::string> opened;
  ServiceWebPage page(rules, [&](const std::string& a) { opened.push_back(a); });
  QWidget view;
  page.WatchUserInput(&view);
  auto click = [&] {
    QTest::mouseClick(&view, Qt::LeftButton);
    now += std::chrono::seconds(2);  // clear of the browser's pace
  };
  const QUrl out(QStringLiteral("https://elsewhere.example.com/a"));

  QVERIFY(!page.OpenOutside(out));  // no action yet
  click();
  QVERIFY(!page.OpenOutside(QUrl(QStringLiteral("file:///etc/hostname"))));
  QVERIFY(page.OpenOutside(out));
  QVERIFY(!page.OpenOutside(out));  // the action is spent
  click();
  now += ServiceWebPage::kUserActionWindow;
  QVERIFY(!page.OpenOutside(out));  // too long after it
  QTest::keyClick(&view, Qt::Key_Return);
  QVERIFY(page.OpenOutside(out));
  QCOMPARE(opened, std::vector<std::string>(2, "https://elsewhere.example.com/a"));
}

void TestTTWeb::aPageCannotLeaveTheServiceByItself() {
  opened_.clear();
  std::unique_ptr<TTWeb> web = ShownAt("/t/a.html");
  QVERIFY(web);
  ServiceWebPage* page = web->Page();
  // Each attempt must reach the window and be refused there, the page staying where it is.
  const QString attempts[] = {
      QStringLiteral("location.href = '%1';").arg(Foreign("/t/b.html")),
      QStringLiteral("window.open('%1');").arg(Foreign("/t/b.html")),
      QStringLiteral("window.open('http://evil.example.invalid/', '_blank');"),
      QStringLiteral("var f = document.createElement('form'); f.method = 'post';"
                     "f.action = '%1'; document.body.appendChild(f); f.submit();")
          .arg(Foreign("/upload")),
      QStringLiteral("location.replace('%1');").arg(Foreign("/t/b.html")),
  };
  for (const QString& script : attempts) {
    QSignalSpy refusals(page, &ServiceWebPage::refused);
    page->runJavaScript(script);
    QVERIFY2(refusals.wait(kLoadTimeoutMs), qPrintable(script));
    QCOMPARE(web->Browser()->url().toString(), Page("/t/a.html"));
  }
  // Schemes the engine itself keeps from the top frame: after them, the page is still on
  // the service and moves on only within it.
  QSignalSpy loads(web->Browser(), &QWebEngineView::loadFinished);
  page->runJavaScript(
      QStringLiteral("location.href = 'data:text/html,<title>D</title>';"
                     "setTimeout(function() { location.href = 'file:///etc/hostname';"
                     "  setTimeout(function() { location.href = '%1'; }, 300); }, 300);")
          .arg(Page("/t/b.html")));
  QTRY_COMPARE_WITH_TIMEOUT(web->Browser()->title(), QStringLiteral("B"), kLoadTimeoutMs);
  for (const QWebEngineHistoryItem& item : page->history()->items())
    QVERIFY2(page->Rules().OnService(item.url()), qPrintable(item.url().toString()));
  QVERIFY(opened_.empty());
}

void TestTTWeb::aPageCannotStartADownload() {
  opened_.clear();
  std::unique_ptr<TTWeb> web = ShownAt("/t/a.html");
  QVERIFY(web);
  QSignalSpy downloads(web->Page()->profile(), &QWebEngineProfile::downloadRequested);
  const QString attempts[] = {
      QStringLiteral("var a = document.createElement('a'); a.href = '/t/file.bin';"
                     "a.download = 'file.bin'; document.body.appendChild(a); a.click();"),
      QStringLiteral("location.href = '/t/file.bin';"),
  };
  for (const QString& script : attempts) {
    const int before = downloads.count();
    web->Page()->runJavaScript(script);
    QTRY_VERIFY_WITH_TIMEOUT(downloads.count() > before, kLoadTimeoutMs);
    auto* download = downloads.last().at(0).value<QWebEngineDownloadRequest*>();
    QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
  }
  QVERIFY(opened_.empty());
  QCOMPARE(web->Browser()->url().toString(), Page("/t/a.html"));
}

// Requests the page makes itself (scripts, styles, images, fetch, WebSocket, and what data:
// and about: frames inside it ask for) follow the host rule too: one to a host outside it
// is refused before it is sent, so the listener there never sees a connection.
void TestTTWeb::aPageSendsNoRequestOutsideTheService() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  QVERIFY(listener >= 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
  QVERIFY(::listen(listener, 64) == 0);
  QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0);
  const QString outside = QStringLiteral("127.0.0.1:%1").arg(ntohs(addr.sin_port));
  testing::WriteSiteFile(
      data_->path(), "/t/leaky.html",
      QStringLiteral(
          "<title>Leaky</title><link rel='stylesheet' href='http://%1/leak/style.css'>"
          "<script src='http://%1/leak/script.js'></script><img src='http://%1/leak/img.png'>"
          "<img id='own' src='/t/own.png'><script>"
          "fetch('http://%1/leak/fetch').catch(function() {});"
          "try { new WebSocket('ws://%1/leak/ws'); } catch (e) {}"
          "var d = document.createElement('iframe');"
          "d.src = 'data:text/html,' + encodeURIComponent(\"<script>fetch('http://%1/leak/data')"
          ".catch(function() {});<\\/script>\");"
          "document.body.appendChild(d);"
          "var a = document.createElement('iframe'); document.body.appendChild(a);"
          "a.contentWindow.fetch('http://%1/leak/about').catch(function() {});"
          "setTimeout(function() { fetch('/t/a.html?done').catch(function() {}); }, 1500);"
          "</script>")
          .arg(outside)
          .toStdString());
  std::unique_ptr<TTWeb> web = ShownAt("/t/leaky.html");
  QVERIFY(web);
  // The page's last request is its own; the requests it tried before have been dealt with.
  auto logged = [this](const char* what) {
    std::ifstream in(data_->path() / "devservice.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find(what) != std::string::npos;
  };
  QTRY_VERIFY_WITH_TIMEOUT(logged("/t/a.html?done"), kLoadTimeoutMs);
  QTRY_VERIFY_WITH_TIMEOUT(logged("/t/own.png"), kLoadTimeoutMs);  // a request on the service
  int connections = 0;
  for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0; ++connections) ::close(fd);
  ::close(listener);
  QCOMPARE(connections, 0);
}

void TestTTWeb::aClickOpensOneBrowserWindowHoweverThePageLoops() {
  opened_.clear();
  // A page that keeps asking for the browser, and a link over all of it to a host it does
  // not trust.
  testing::WriteSiteFile(
      data_->path(), "/t/loop.html",
      QStringLiteral("<title>L</title><body style='margin:0'>"
                     "<a id='out' href='%1' style='display:block;width:100%;height:100vh'>x</a>"
                     "<script>var tries = 0; setInterval(function() { ++tries;"
                     "window.open('http://evil.example.invalid/' + tries);"
                     "location.href = '%2'; }, 20);</script>")
          .arg(Foreign("/t/b.html"), Foreign("/t/c.html"))
          .toStdString());
  std::unique_ptr<TTWeb> web = ShownAt("/t/loop.html");
  QVERIFY(web);
  // How often the page's loop has run so far (-1: no answer).
  auto tries = [&]() -> int {
    auto n = std::make_shared<int>(-1);
    web->Page()->runJavaScript(QStringLiteral("tries"), [n](const QVariant& v) { *n = v.toInt(); });
    QElapsedTimer waited;
    waited.start();
    while (*n < 0 && waited.elapsed() < kLoadTimeoutMs) QTest::qWait(10);
    return *n;
  };
  // By itself the loop opens nothing, however long it runs.
  QTRY_VERIFY_WITH_TIMEOUT(tries() >= 25, kLoadTimeoutMs);
  QVERIFY(opened_.empty());

  // One click: one of the addresses the page asks for, once; the loop goes on in vain.
  QWidget* input = web->Browser()->focusProxy();
  QVERIFY(input);
  QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, 40));
  QTRY_VERIFY_WITH_TIMEOUT(!opened_.empty(), kLoadTimeoutMs);
  const int afterClick = tries();
  QTRY_VERIFY_WITH_TIMEOUT(tries() >= afterClick + 25, kLoadTimeoutMs);
  QCOMPARE(opened_.size(), std::size_t(1));
  const QUrl out(QString::fromStdString(opened_[0]));
  QVERIFY2(out.host() == QLatin1String("localhost") ||
               out.host() == QLatin1String("evil.example.invalid"),
           opened_[0].c_str());
  QCOMPARE(web->Browser()->url().toString(), Page("/t/loop.html"));
}

void TestTTWeb::theBannerStaysOnTheServiceAndStopsAtItsDeadline() {
  QWidget window;
  QWebEngineView* banner = NewBannerView(&window, service_->url(), std::chrono::seconds(2));
  auto* page = qobject_cast<ServiceWebPage*>(banner->page());
  QVERIFY(page);
  window.show();
  QSignalSpy loads(banner, &QWebEngineView::loadFinished);
  banner->setUrl(QUrl(Page("/t/a.html")));
  QVERIFY(WaitLoaded(banner, loads));
  QSignalSpy refusals(page, &ServiceWebPage::refused);
  page->runJavaScript(QStringLiteral("location.href = '%1';").arg(Foreign("/t/b.html")));
  QVERIFY(refusals.wait(kLoadTimeoutMs));
  QCOMPARE(banner->url().toString(), Page("/t/a.html"));

  // A banner that never finishes coming is stopped.
  loads.clear();
  banner->setUrl(QUrl(Page("/t/a.html?") + QString::fromStdString(service_->FaultQuery("stall"))));
  QVERIFY(loads.wait(kLoadTimeoutMs));
  QVERIFY(!loads.takeFirst().at(0).toBool());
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
