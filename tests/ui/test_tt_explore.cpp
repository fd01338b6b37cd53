// The main window offscreen: start-up with a restored cart answered both ways, the screen
// steps, the close question (also on the editor screen), keys, guide menu, busy overlay,
// window placement, and a second instance of the real program ending at once.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>

#include "client/editor/ui/editor_screen.h"
#include "client/frame/open_in_browser.h"
#include "client/frame/ui/busy_overlay.h"
#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_explore.h"
#include "client/frame/ui/tt_navi.h"
#include "client/frame/ui/tt_wait.h"
#include "client/frame/window_placement.h"
#include "client/library/ui/explorer_screen.h"
#include "client/order/cart_file.h"
#include "client/order/cart_recovery.h"
#include "client/service/ui/notice_strip.h"
#include "client/service/ui/web_window.h"
#include "common/cp949.h"
#include "common/instance_lock.h"
#include "common/ui/qt_message_asker.h"
#include "support/dev_service_process.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;
using brimvale::testing::DevServiceProcess;
using brimvale::testing::ReadFileBytes;
using brimvale::testing::ScriptedAsker;
using brimvale::testing::TempDir;

namespace {

// The main window's start-up continuation (500 ms after the documents are in).
constexpr const char* kStartupContinuation = "Timer1";

// A small real JPEG, made by Qt's own writer.
void WritePhoto(const fs::path& file) { brimvale::testing::WriteSolidJpeg(file, 40, 30); }

using brimvale::testing::Find;

}  // namespace

class TestTTExplore : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void restoredCartAnsweredOkIsDiscarded();
  void restoredCartAnsweredCancelOpensTheOrderScreen();
  void nextStepRefusesAnEmptyOrder();
  void closeQuestionAndCloseSequence();
  void closeOnTheEditorScreenReturnsToTheExplorer();
  void keysReloadAndSelectAll();
  void guideMenuOpensItsAddressAndReturnsToItsTitle();
  void noticesMoveInTheTitleStripAndThePopupOpensAtStart();
  void busyOverlayShowsAndHides();
  void windowPlacementForTheFourScreens();
  void placementAllowsForTheWindowFrame();
  void screenChangesKeepTheWindowStill();
  void secondInstanceEndsAtOnce();
  void messageBoxesShowCaptionTextIconAndButtons();
  void terminationSignalClosesKeepingTheCart();
  void stalledHostLeavesTheWindowUpAndBusy();
  void busyStartTakesNoInputAndKeepsTheCartWhole();
  void doubleClickOpensThePhotoInTheEditor();
  void cartChangesOutliveAKilledClient();
  void handedOverPhotosJoinTheSelectBoxAndTheWindowComesForward();
  void secondOpenStartHandsThePhotosToTheRunningClient();
  void aCardPutInIsOfferedAndTakenFromTheOrderScreen();

 private:
  StartupWindows Start(std::vector<std::string> args = {}, bool waitForDocuments = true);
  void PrepareCart(const std::vector<std::string>& names);
  void WaitForContinuation();
  void DestroyWindows();

  std::unique_ptr<TempDir> tmp_;
  ScriptedAsker asker_;
  StartupWindows windows_;
  std::vector<std::string> opened_;
  QStringList shown_;                      // web windows: "caption address widthxheight"
  DocumentFetcher fetch_;                  // none: the service of the settings
  std::optional<PlaceWatchSetup> places_;  // none: the machine's own
};

void TestTTExplore::initTestCase() {}

void TestTTExplore::init() {
  tmp_ = brimvale::testing::MakeClientHome();
  asker_ = ScriptedAsker();
  opened_.clear();
  shown_.clear();
  fetch_ = nullptr;
  places_.reset();
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) WritePhoto(tmp_->path() / "photos" / n);
}

void TestTTExplore::cleanup() {
  DestroyWindows();
  tmp_.reset();
}

void TestTTExplore::DestroyWindows() {
  delete windows_.main.data();
  windows_ = {};
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

StartupWindows TestTTExplore::Start(std::vector<std::string> args, bool waitForDocuments) {
  TTExplore::Options options;
  options.inputs.ProgramFile = (tmp_->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (tmp_->path() / "data").string();
  options.inputs.Arguments = std::move(args);
  options.asker = &asker_;
  options.settings = brimvale::testing::ClientSettings(*tmp_);
  options.fetch = fetch_;
  options.places = places_;
  options.startFolder = QString::fromStdString((tmp_->path() / "photos").string());
  options.openInBrowser = [this](const std::string& a) {
    opened_.push_back(a);
    return true;
  };
  options.showWebPage = [this](const QString& caption, const QString& address, int height,
                               int width) {
    shown_ << QStringLiteral("%1 %2 %3x%4").arg(caption, address).arg(width).arg(height);
  };
  windows_ = CreateStartupWindows(std::move(options));
  windows_.main->show();
  if (!waitForDocuments) return windows_;
  // The documents come in from a worker; the cart is read with them.
  if (!QTest::qWaitFor([this] { return windows_.main->Session().DocumentsReady(); }, 10000))
    qWarning("the service documents did not come in");
  return windows_;
}

void TestTTExplore::PrepareCart(const std::vector<std::string>& names) {
  std::vector<std::unique_ptr<PhotoItem>> items;
  PhotoList cart;
  for (const auto& n : names) {
    auto p = std::make_unique<PhotoItem>();
    p->FileName = n;
    p->FolderPath = (tmp_->path() / "photos").string() + "/";
    p->FullPath = p->FolderPath + n;
    p->HasCard = true;
    cart.push_back(p.get());
    items.push_back(std::move(p));
  }
  fs::path work = tmp_->path() / "data" / "brimvale";
  fs::create_directories(work);
  std::ofstream(work / "order.bin", std::ios::binary) << EncodeCartRecords(cart);
}

void TestTTExplore::WaitForContinuation() {
  QTimer* timer = windows_.main->findChild<QTimer*>(QLatin1String(kStartupContinuation));
  QVERIFY(timer);
  QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
  QTest::qWait(50);
}

void TestTTExplore::restoredCartAnsweredOkIsDiscarded() {
  PrepareCart({"a.jpg", "b.jpg"});
  asker_.answers = {kResultOk};
  Start();
  TTExplore* w = windows_.main;
  QVERIFY(w->Session().Env().StartupDone);
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);  // restored at creation, asked later
  QVERIFY(asker_.asked.empty());
  WaitForContinuation();
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(asker_.asked[0].caption, std::string("브림베일사진인화"));
  QCOMPARE(asker_.asked[0].text,
           std::string("장바구니에 2개의 이미지가 있습니다. 삭제하시겠습니까?"));
  QVERIFY(w->Session().Lists().Cart.empty());
  QVERIFY(!fs::exists(tmp_->path() / "data" / "brimvale" / "order.bin"));
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  QVERIFY(!Find<QWidget>(w, "pnOrder")->isVisible());
  QCOMPARE(
      Find<QLabel>(w, "lbLocalStatus")->text(),
      QString::fromStdString((tmp_->path() / "photos").string()) + QStringLiteral(", 사진수는3장"));

  // The next start asks nothing.
  DestroyWindows();
  asker_.asked.clear();
  Start();
  WaitForContinuation();
  QVERIFY(asker_.asked.empty());
}

void TestTTExplore::restoredCartAnsweredCancelOpensTheOrderScreen() {
  PrepareCart({"a.jpg", "b.jpg", "gone.jpg"});  // a missing photo is dropped by the load
  asker_.answers = {kResultCancel};
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(asker_.asked[0].text,
           std::string("장바구니에 2개의 이미지가 있습니다. 삭제하시겠습니까?"));
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);
  QVERIFY(Find<QWidget>(w, "pnOrder")->isVisible());
  QVERIFY(!Find<QWidget>(w, "pnMain")->isVisible());
  QVERIFY(Find<QWidget>(w, "sbSelect")->isVisible());
  for (const char* shown : {"btnOderDel", "btnOderAdd", "btnOderNext", "imgTitleOrder"})
    QVERIFY2(Find<QWidget>(w, shown)->isVisible(), shown);
  for (const char* hidden : {"btnNextStep", "btnReturnExplore", "imgTitle"})
    QVERIFY2(!Find<QWidget>(w, hidden)->isVisible(), hidden);
  QCOMPARE(Find<QLabel>(w, "lbLocalStatus")->text(),
           QStringLiteral("*비권장(X)이미지를 인화시 인화품질이 만족스럽지 않을 수 있습니다."));
  QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(w->Session().LoaderRunning());
  QCOMPARE(w->Session().RunningLoaderMode(), OrderMode);
  QVERIFY(!w->Busy().WaitWindow() || !w->Busy().WaitWindow()->isVisible());
  QVERIFY(!windows_.dimmer->isVisible());
  // The three order buttons touch each other at the right of the bar.
  QWidget* del = Find<QWidget>(w, "btnOderDel");
  QWidget* add = Find<QWidget>(w, "btnOderAdd");
  QWidget* next = Find<QWidget>(w, "btnOderNext");
  QCOMPARE(del->x() + del->width(), add->x());
  QCOMPARE(add->x() + add->width(), next->x());
  QCOMPARE(next->x() + next->width() + 7, Find<QWidget>(w, "pnBottom")->width());
  // Five slots for eight sizes: rb9 and rb10 stay hidden.
  QCOMPARE(Find<QLabel>(w, "rb6")->text(), QStringLiteral("A4"));
  QVERIFY(!Find<QWidget>(w, "rb9")->isVisible());

  // Back to the explorer to add more photos: the cart stays.
  QTest::mouseClick(add, Qt::LeftButton);
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  QVERIFY(!Find<QWidget>(w, "pnOrder")->isVisible());
  QVERIFY(Find<QWidget>(w, "btnNextStep")->isVisible());
  QVERIFY(!Find<QWidget>(w, "btnOderNext")->isVisible());
  QVERIFY(Find<QWidget>(w, "imgTitle")->isVisible());
  QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  QCOMPARE(w->Session().RunningLoaderMode(), ExplorerMode);
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);
  // The status line names the folder the explorer shows, not the order screen's hint.
  QCOMPARE(
      Find<QLabel>(w, "lbLocalStatus")->text(),
      QString::fromStdString((tmp_->path() / "photos").string()) + QStringLiteral(", 사진수는3장"));

  // Emptying the cart asks first.
  w->btnNextStepClick();
  QTRY_COMPARE(w->CurrentScreen(), TTExplore::Screen::Order);
  asker_.answers = {kResultCancel, kResultOk};
  QTest::mouseClick(del, Qt::LeftButton);
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);
  QTest::mouseClick(del, Qt::LeftButton);
  QVERIFY(w->Session().Lists().Cart.empty());
  QCOMPARE(asker_.asked.back().text, std::string("장바구니의 모든 이미지를 삭제하시겠습니까?"));
  // Ordering without prints is refused.
  QTest::mouseClick(next, Qt::LeftButton);
  QCOMPARE(asker_.asked.back().text, std::string("인화할 사진의 장수를 먼저 설정해주세요."));
}

void TestTTExplore::nextStepRefusesAnEmptyOrder() {
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  QTest::mouseClick(Find<QWidget>(w, "btnNextStep"), Qt::LeftButton);
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(asker_.asked[0].caption, std::string("사진인화"));
  QCOMPARE(asker_.asked[0].icon, MessageIcon::Information);
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());

  // With photos in the selection box the order screen opens and the box is poured out.
  PhotoLists& lists = w->Session().Lists();
  QCOMPARE(lists.FolderPhotos.size(), 3u);
  lists.SelectBox = {lists.FolderPhotos[0], lists.FolderPhotos[2]};
  w->Explorer()->SelectBoxChanged();
  w->btnNextStepClick();
  // The cards are built once the wait picture is up, on the next turn of the event loop.
  QVERIFY(w->Busy().WaitWindow()->isVisible());
  QTRY_VERIFY(Find<QWidget>(w, "pnOrder")->isVisible());
  QVERIFY(!w->Busy().WaitWindow()->isVisible());
  QCOMPARE(lists.Cart, (PhotoList{lists.FolderPhotos[0], lists.FolderPhotos[2]}));
  QVERIFY(lists.SelectBox.empty());

  // The selection box's menu item "사진인화주문" does what the order button does.
  w->btnOderAddClick();
  QTRY_VERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  lists.SelectBox = {lists.FolderPhotos[1]};
  w->Explorer()->SelectBoxChanged();
  QAction* order = nullptr;
  for (QAction* a : Find<QMenu>(w, "pmSelect")->actions())
    if (a->text() == QStringLiteral("사진인화주문")) order = a;
  QVERIFY(order);
  order->trigger();
  QTRY_VERIFY(Find<QWidget>(w, "pnOrder")->isVisible());
  QCOMPARE(lists.Cart.size(), 3u);
  QCOMPARE(lists.Cart.back(), lists.FolderPhotos[1]);
  QVERIFY(lists.SelectBox.empty());
}

void TestTTExplore::closeQuestionAndCloseSequence() {
  PrepareCart({"a.jpg"});
  asker_.answers = {kResultCancel};  // keep the cart at start
  Start();
  QPointer<TTExplore> w = windows_.main;
  WaitForContinuation();
  QVERIFY(IsLockHeld(kMainWindowLockName));

  asker_.answers = {kResultCancel};
  QVERIFY(!w->close());
  QVERIFY(w && w->isVisible());
  QCOMPARE(asker_.asked.back().caption, std::string("브림베일 인화 주문 프로그램"));
  QCOMPARE(asker_.asked.back().text, std::string("인화 프로그램을 종료 하시겠습니까?"));
  QCOMPARE(asker_.asked.back().icon, MessageIcon::Question);

  // OK, then SaveCart's own question about the one cart photo: keep it.
  asker_.answers = {kResultOk, kResultCancel};
  std::size_t before = asker_.asked.size();
  QVERIFY(w->close());
  QCOMPARE(asker_.asked.size(), before + 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w);  // the close ends in destruction
  QVERIFY(!IsLockHeld(kMainWindowLockName));
  QCOMPARE(fs::file_size(tmp_->path() / "data" / "brimvale" / "order.bin"), kPhotoItemBytes);
}

void TestTTExplore::closeOnTheEditorScreenReturnsToTheExplorer() {
  Start();
  QPointer<TTExplore> w = windows_.main;
  WaitForContinuation();
  w->ShowEditorScreen();
  windows_.navi->show();
  QVERIFY(Find<QWidget>(w, "pnEdit")->isVisible());
  QVERIFY(Find<QWidget>(w, "btnReturnExplore")->isVisible());

  // The navigator keeps to the editor area's lower right corner, from the old position.
  const QPoint before = w->pos();
  w->move(before + QPoint(30, 20));
  QWidget* edit = Find<QWidget>(w, "pnEdit");
  QCOMPARE(windows_.navi->pos(),
           QPoint(before.x() + edit->width() - windows_.navi->frameGeometry().width() - 5,
                  before.y() + edit->height() - windows_.navi->frameGeometry().height() + 50));

  QVERIFY(!w->close());
  QVERIFY(asker_.asked.empty());  // no question on the editor screen
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  QVERIFY(!Find<QWidget>(w, "pnEdit")->isVisible());
  QVERIFY(Find<QWidget>(w, "btnNextStep")->isVisible());
  QVERIFY(!windows_.navi->isVisible());

  // The order step is refused while the editor shows.
  w->ShowEditorScreen();
  w->Session().Lists().SelectBox = {w->Session().Lists().FolderPhotos[0]};
  w->btnNextStepClick();
  QCOMPARE(asker_.asked.back().text, std::string("편집창을 먼저 닫아주세요"));
  w->btnReturnExploreClick();
  w->Session().Lists().SelectBox.clear();
  w->Explorer()->SelectBoxChanged();

  asker_.answers = {kResultOk};
  QVERIFY(w->close());
  QCOMPARE(asker_.asked.back().text, std::string("인화 프로그램을 종료 하시겠습니까?"));
}

void TestTTExplore::keysReloadAndSelectAll() {
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  auto* status = Find<QLabel>(w, "lbLocalStatus");
  QVERIFY(status->text().endsWith(QStringLiteral("사진수는3장")));
  WritePhoto(tmp_->path() / "photos" / "d.jpg");
  QTest::keyClick(w, Qt::Key_F5, Qt::ShiftModifier);
  QVERIFY(status->text().endsWith(QStringLiteral("사진수는4장")));

  auto* icons = Find<QListView>(w, "lvLocal");
  icons->setFocus();
  QTest::keyClick(icons, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(icons->selectionModel()->selectedIndexes().size(), 0);
  QTest::keyClick(icons, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(icons->selectionModel()->selectedIndexes().size(), 4);

  w->Explorer()->ShowReportView();
  auto* report = Find<QTableView>(w, "lvLocalList");
  report->clearSelection();
  report->setFocus();
  QTest::keyClick(report, Qt::Key_A, Qt::ControlModifier);
  QVERIFY(report->selectionModel()->selectedRows().isEmpty());
}

void TestTTExplore::guideMenuOpensItsAddressAndReturnsToItsTitle() {
  Start();
  TTExplore* w = windows_.main;
  auto* help = Find<QComboBox>(w, "cbHelp");
  QCOMPARE(help->count(), 3);
  QCOMPARE(help->itemText(0), QStringLiteral("브림베일이란"));
  // The dashes between the groups are a separator line, which cannot be chosen.
  QCOMPARE(help->itemData(1, Qt::AccessibleDescriptionRole).toString(),
           QStringLiteral("separator"));
  QVERIFY(help->itemText(1).isEmpty());
  QVERIFY(!(help->model()->flags(help->model()->index(1, 0)) & Qt::ItemIsEnabled));
  QCOMPARE(help->currentIndex(), -1);
  QCOMPARE(help->placeholderText(), QStringLiteral("브림베일인화가이드"));
  QCOMPARE(help->width(), 147);
  QCOMPARE(help->x(), Find<QWidget>(w, "pnTile")->width() - 147 - 20);
  for (int i : {1, 2}) {
    help->setCurrentIndex(i);
    emit help->activated(i);
    QCOMPARE(help->currentIndex(), -1);
  }
  QCOMPARE(shown_, (QStringList{QStringLiteral("가격정보 http://127.0.0.1:9/ 0x0")}));
  QVERIFY(opened_.empty());
}

void TestTTExplore::noticesMoveInTheTitleStripAndThePopupOpensAtStart() {
  fetch_ = [](const std::string& path) {
    if (path != "/include/Appinfo/NoticeInfo.asp") return HttpResponse::Failure("not here");
    return HttpResponse::Answer(200,
                                Utf8ToCp949("첫 알림^http://x/1|popup^http://x/p^420^360").text);
  };
  Start();
  TTExplore* w = windows_.main;
  auto* strip = Find<NoticeStrip>(w, "pbScroll");
  QCOMPARE(strip->size(), QSize(436, 23));
  QCOMPARE(strip->parentWidget(), Find<QWidget>(w, "pnTile"));
  QCOMPARE(strip->Ticker().NoticeCount(), 1);
  QVERIFY(strip->Timer()->isActive());
  QTRY_VERIFY_WITH_TIMEOUT(strip->Ticker().LastFrame().text == "첫 알림", 5000);
  WaitForContinuation();
  QCOMPARE(shown_, (QStringList{w->windowTitle() + QStringLiteral(" http://x/p 420x360")}));
}

void TestTTExplore::busyOverlayShowsAndHides() {
  Start();
  TTExplore* w = windows_.main;
  BusyOverlay& busy = w->Busy();
  busy.Show();
  QPointer<QWidget> wait = busy.WaitWindow();
  QVERIFY(wait && wait->isVisible());
  QCOMPARE(wait->size(), QSize(297, 85));
  QVERIFY(windows_.dimmer->isVisible());
  QCOMPARE(windows_.dimmer->geometry(), w->rect());  // the whole window, above its controls
  busy.Hide();
  QVERIFY(!wait->isVisible());
  QVERIFY(!windows_.dimmer->isVisible());
  // A closed wait window is gone; the next Show makes another.
  wait->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!wait);
  QVERIFY(!busy.WaitWindow());
  busy.Show();
  QVERIFY(busy.WaitWindow() && busy.WaitWindow()->isVisible());
  busy.Hide();
  busy.ShowDimmer();
  QVERIFY(windows_.dimmer->isVisible());
  busy.HideDimmer();
  QVERIFY(!windows_.dimmer->isVisible());

  // Long work starts on a later turn of the event loop, with the overlay already up, and
  // the overlay goes when it ends.
  bool ran = false;
  bool upWhileRunning = false;
  busy.RunBusy([&] {
    ran = true;
    upWhileRunning =
        busy.WaitWindow() && busy.WaitWindow()->isVisible() && windows_.dimmer->isVisible();
  });
  QVERIFY(!ran);
  QVERIFY(busy.WaitWindow()->isVisible());
  QTRY_VERIFY(ran);
  QVERIFY(upWhileRunning);
  QVERIFY(!busy.WaitWindow()->isVisible());
  QVERIFY(!windows_.dimmer->isVisible());
}

void TestTTExplore::windowPlacementForTheFourScreens() {
  Start();
  TTExplore* w = windows_.main;
  struct {
    QSize screen;
    QRect rect;
  } cases[] = {{{1024, 768}, {12, 0, 1000, 718}},
               {{1280, 800}, {140, 16, 1000, 768}},
               {{1280, 780}, {140, 50, 1000, 680}},
               {{800, 600}, {0, 0, 1000, 550}}};
  for (const auto& c : cases) {
    w->PlaceWindow(c.screen);
    QCOMPARE(w->frameGeometry(), c.rect);
  }
}

void TestTTExplore::placementAllowsForTheWindowFrame() {
  // The test platform frames its windows, as a window manager does, only once they are shown:
  // the frame, not the client area, takes the placement's rectangle.
  Start();
  TTExplore* w = windows_.main;
  QVERIFY(w->frameGeometry() != w->geometry());
  const QSize screen = w->screen()->geometry().size();
  const WindowRect r = PlaceMainWindow(screen.width(), screen.height());
  QTRY_COMPARE(w->frameGeometry(), QRect(r.left, r.top, r.width, r.height));
}

// Explorer, editor, order screen and back: the frame stays where the user put it, at the
// size it had (taking the maximise button away must not hide and show the window again).
void TestTTExplore::screenChangesKeepTheWindowStill() {
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  const QSize screen = w->screen()->geometry().size();
  const WindowRect r = PlaceMainWindow(screen.width(), screen.height());
  QTRY_COMPARE(w->frameGeometry(), QRect(r.left, r.top, r.width, r.height));
  w->move(33, 21);
  const QRect still(QPoint(33, 21), w->frameGeometry().size());
  QTRY_COMPARE(w->frameGeometry(), still);
  const QPointer<QWindow> handle = w->windowHandle();

  PhotoLists& lists = w->Session().Lists();
  const std::function<void()> steps[] = {
      [&] { emit w->Explorer()->photoActivatedAt(0); },
      [&] { w->btnReturnExploreClick(); },
      [&] {
        lists.SelectBox = {lists.FolderPhotos[0]};
        w->Explorer()->SelectBoxChanged();
        w->btnNextStepClick();
      },
      [&] { w->btnOderAddClick(); },
  };
  const TTExplore::Screen after[] = {TTExplore::Screen::Editor, TTExplore::Screen::Explorer,
                                     TTExplore::Screen::Order, TTExplore::Screen::Explorer};
  for (int i = 0; i < 4; ++i) {
    steps[i]();
    QTRY_COMPARE(w->CurrentScreen(), after[i]);
    QTest::qWait(100);  // room for a move the window system would make
    QCOMPARE(w->frameGeometry(), still);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowHandle(), handle.data());
  }
  QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestTTExplore::secondInstanceEndsAtOnce() {
  const QString program = QStringLiteral(BRIMVALE_BINARY_DIR "/Brimvale");
  if (!QFileInfo::exists(program)) QSKIP("the Brimvale program is not built");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  QVERIFY(first.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(IsLockHeld(kMainWindowLockName), 15000);
  QVERIFY(IsLockHeld(kSingleInstanceLockName));

  QProcess second;
  second.setProcessEnvironment(env);
  QElapsedTimer clock;
  clock.start();
  second.start(program, {});
  QVERIFY(second.waitForFinished(5000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(second.readAllStandardOutput().isEmpty());
  QVERIFY(clock.elapsed() < 3000);
  QCOMPARE(first.state(), QProcess::Running);  // the first one is left alone

  first.kill();
  first.waitForFinished();
  QVERIFY(!IsLockHeld(kSingleInstanceLockName));  // the kernel freed it
}

void TestTTExplore::messageBoxesShowCaptionTextIconAndButtons() {
  QtMessageAsker asker;
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
  } seen;
  // Answers the box that is open: records it, then presses the button, Escape (empty) or
  // Return ("\n").
  auto answer = [&seen](const QString& press) {
    QTimer::singleShot(0, [&seen, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) qFatal("no message box is open");
      seen = {box->windowTitle(), box->text(), box->icon(), {}};
      for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
      if (press.isEmpty() || press == QStringLiteral("\n")) {
        QTest::keyClick(box, press.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == press) b->click();
    });
  };
  answer(QStringLiteral("취소"));
  QCOMPARE(asker.Ask("브림베일 인화 주문 프로그램", "인화 프로그램을 종료 하시겠습니까?",
                     MessageIcon::Question, MessageButtons::OkCancel),
           kResultCancel);
  QCOMPARE(seen.title, QStringLiteral("브림베일 인화 주문 프로그램"));
  QCOMPARE(seen.text, QStringLiteral("인화 프로그램을 종료 하시겠습니까?"));
  QCOMPARE(seen.icon, QMessageBox::Question);
  QCOMPARE(seen.buttons, (QStringList{QStringLiteral("확인"), QStringLiteral("취소")}));
  answer(QStringLiteral("확인"));
  QCOMPARE(asker.Ask("c", "q", MessageIcon::Question, MessageButtons::OkCancel), kResultOk);
  answer({});
  QCOMPARE(asker.Ask("c", "q", MessageIcon::Question, MessageButtons::OkCancel), kResultCancel);
  // Return presses the default: OK, or Cancel where OK would destroy something.
  answer(QStringLiteral("\n"));
  QCOMPARE(asker.Ask("c", "q", MessageIcon::Question, MessageButtons::OkCancel), kResultOk);
  answer(QStringLiteral("\n"));
  QCOMPARE(asker.Ask("브림베일사진인화", "장바구니에 2개의 이미지가 있습니다. 삭제하시겠습니까?",
                     MessageIcon::Question, MessageButtons::OkCancelDefaultCancel),
           kResultCancel);
  QCOMPARE(seen.buttons, (QStringList{QStringLiteral("확인"), QStringLiteral("취소")}));
  // A notice has OK only; the carriage return before the names breaks the line.
  answer({});
  QCOMPARE(asker.Ask("브림베일사진인화", "없습니다!\ra.jpg,b.jpg", MessageIcon::Information,
                     MessageButtons::Ok),
           kResultOk);
  QCOMPARE(seen.icon, QMessageBox::Information);
  QCOMPARE(seen.buttons, QStringList{QStringLiteral("확인")});
  QCOMPARE(seen.text, QStringLiteral("없습니다!\na.jpg,b.jpg"));
  answer({});
  asker.Ask("파일업로드", "x", MessageIcon::Warning, MessageButtons::Ok);
  QCOMPARE(seen.icon, QMessageBox::Warning);
}

void TestTTExplore::terminationSignalClosesKeepingTheCart() {
  const QString program = QStringLiteral(BRIMVALE_BINARY_DIR "/Brimvale");
  if (!QFileInfo::exists(program)) QSKIP("the Brimvale program is not built");
  PrepareCart({"a.jpg", "b.jpg"});
  const fs::path cartFile = tmp_->path() / "data" / "brimvale" / "order.bin";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess client;
  client.setProcessEnvironment(env);
  client.start(program, {});
  QVERIFY(client.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(IsLockHeld(kMainWindowLockName), 15000);
  QTest::qWait(1000);  // the restored-cart question is open by now
  client.terminate();
  QVERIFY(client.waitForFinished(10000));
  QCOMPARE(client.exitStatus(), QProcess::NormalExit);
  QCOMPARE(client.exitCode(), 0);
  QVERIFY(!IsLockHeld(kMainWindowLockName));
  QCOMPARE(fs::file_size(cartFile), 2 * kPhotoItemBytes);
}

// A host that accepts the connection and never answers: the window is up at once and busy,
// the documents fall back when the stall time-out ends, and a close meanwhile keeps the cart
// file as it was (it has not been read yet).
void TestTTExplore::stalledHostLeavesTheWindowUpAndBusy() {
  fs::create_directories(tmp_->path() / "service");
  DevServiceProcess service(tmp_->path() / "service",
                            {"--fault", "stall", "--stall-seconds", "60"});
  QVERIFY2(service.ok(), service.error().c_str());
  qputenv("BRIMVALE_SERVICE_URL", QByteArray::fromStdString(service.url()));
  qputenv("BRIMVALE_HTTP_STALL_TIMEOUT", "1");
  PrepareCart({"a.jpg", "b.jpg"});
  const fs::path cartFile = tmp_->path() / "data" / "brimvale" / "order.bin";
  const auto cartBytes = ReadFileBytes(cartFile);

  Start({}, false);
  TTExplore* w = windows_.main;
  QVERIFY(w->isVisible());
  QVERIFY(!w->Session().DocumentsReady());
  QTRY_VERIFY_WITH_TIMEOUT(w->Busy().WaitWindow() && w->Busy().WaitWindow()->isVisible(), 2000);
  // Closing now asks as ever, and leaves the unread cart alone.
  asker_.answers = {kResultOk};
  w->close();
  QTRY_VERIFY(windows_.main.isNull());
  QCOMPARE(ReadFileBytes(cartFile), cartBytes);

  Start({}, false);
  w = windows_.main;
  QSignalSpy ready(w, &TTExplore::startupDocumentsReady);
  QVERIFY(ready.wait(20000));
  QVERIFY(!w->Busy().WaitWindow()->isVisible());
  QCOMPARE(w->Session().Sizes().size(), 8u);  // the built-in table
  QVERIFY(!w->Session().Guide().Items.empty());
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);
  qunsetenv("BRIMVALE_HTTP_STALL_TIMEOUT");
}

// While the documents are on their way the window takes no input, keyboard included, and no
// folder is listed ahead of the cart: the cart comes back whole, on the very records the
// folder list shows afterwards.
void TestTTExplore::busyStartTakesNoInputAndKeepsTheCartWhole() {
  fs::create_directories(tmp_->path() / "service");
  DevServiceProcess service(tmp_->path() / "service",
                            {"--fault", "stall", "--stall-seconds", "600"});
  QVERIFY2(service.ok(), service.error().c_str());
  qputenv("BRIMVALE_SERVICE_URL", QByteArray::fromStdString(service.url()));
  PrepareCart({"a.jpg", "b.jpg"});
  Start({}, false);
  TTExplore* w = windows_.main;
  PhotoLists& lists = w->Session().Lists();
  QTRY_VERIFY_WITH_TIMEOUT(w->Busy().WaitWindow() && w->Busy().WaitWindow()->isVisible(), 5000);

  auto* tree = Find<QTreeView>(w, "stvLocal");
  tree->setFocus();
  const QModelIndex node = tree->currentIndex();
  QVERIFY(node.isValid());
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_F5})
    QTest::keyClick(tree, key);
  QTest::keyClick(w, Qt::Key_F5, Qt::ShiftModifier);
  // A folder change is acted on when the tree's settle timer runs out.
  auto* settle = tree->findChild<QTimer*>(QStringLiteral("tmSettle"));
  QVERIFY(settle);
  QTRY_VERIFY(!settle->isActive());
  QCOMPARE(tree->currentIndex(), node);
  QVERIFY(lists.FolderPhotos.empty());
  // Nor does a listing the program asks for run before the cart is read.
  w->Explorer()->ShowFolderPath(QString::fromStdString((tmp_->path() / "photos").string()));
  QVERIFY(lists.FolderPhotos.empty());
  QVERIFY(!w->Session().DocumentsReady());
  QVERIFY(asker_.asked.empty());

  // The host goes away: the built-in documents, then the cart.
  QSignalSpy ready(w, &TTExplore::startupDocumentsReady);
  QVERIFY(service.Stop());
  QVERIFY(ready.wait(20000));
  QCOMPARE(lists.Cart.size(), 2u);
  QVERIFY(!w->Busy().InputBlocked());
  asker_.answers = {kResultCancel};  // keep the cart: the order screen opens with it
  WaitForContinuation();
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(lists.Cart.size(), 2u);
  QCOMPARE(lists.AllPhotos.size(), 3u);  // one record per photo
  for (PhotoItem* photo : lists.Cart)
    QVERIFY(std::find(lists.FolderPhotos.begin(), lists.FolderPhotos.end(), photo) !=
            lists.FolderPhotos.end());
  QTRY_COMPARE(w->CurrentScreen(), TTExplore::Screen::Order);
}

void TestTTExplore::doubleClickOpensThePhotoInTheEditor() {
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  QCOMPARE(w->Session().Lists().FolderPhotos.size(), 3u);
  emit w->Explorer()->photoActivatedAt(1);
  QCOMPARE(w->CurrentScreen(), TTExplore::Screen::Editor);
  QVERIFY(Find<QWidget>(w, "pnEdit")->isVisible());
  QVERIFY(!Find<QWidget>(w, "btnNextStep")->isVisible());
  auto* editor = w->findChild<EditorScreen*>();
  QVERIFY(editor);
  QCOMPARE(editor->Workflow().EditorIndex, 1);
  QTRY_VERIFY(!editor->Workflow().Decoding());  // the window takes clicks once it shows the photo
  // Nothing was changed: leaving asks nothing and the explorer comes back.
  QTest::mouseClick(Find<QWidget>(w, "btnReturnExplore"), Qt::LeftButton);
  QCOMPARE(w->CurrentScreen(), TTExplore::Screen::Explorer);
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  QVERIFY(asker_.asked.empty());
}

// Changes of the cart reach the recovery file within a second; a client that dies without its
// close sequence comes back with them, and says so before the cart question.
void TestTTExplore::cartChangesOutliveAKilledClient() {
  PrepareCart({"a.jpg", "b.jpg"});
  asker_.answers = {kResultCancel};  // keep the restored cart
  Start();
  WaitForContinuation();
  TTExplore* w = windows_.main;
  QCOMPARE(w->Session().Lists().Cart.size(), 2u);
  const fs::path recovery = CartRecoveryPath((tmp_->path() / "data" / "brimvale").string());
  QVERIFY(!fs::exists(recovery));  // nothing changed yet
  w->Session().Lists().Cart[1]->Quantity[0] = 7;
  QTRY_VERIFY_WITH_TIMEOUT(fs::exists(recovery), 1500);
  // Killed: the window goes without its close sequence.
  DestroyWindows();

  asker_ = ScriptedAsker();
  asker_.answers = {kResultOk, kResultCancel};
  Start();
  WaitForContinuation();
  QCOMPARE(asker_.asked.size(), 2u);
  QCOMPARE(asker_.asked[0].text, std::string(kTextCartRecovered));
  QCOMPARE(asker_.asked[0].icon, MessageIcon::Information);
  QCOMPARE(asker_.asked[1].text,
           std::string("장바구니에 2개의 이미지가 있습니다. 삭제하시겠습니까?"));
  QCOMPARE(windows_.main->Session().Lists().Cart[1]->Quantity[0], 7);

  // A clean close saves the cart and removes the recovery file.
  asker_.answers = {kResultOk, kResultCancel};  // close, keep the cart
  windows_.main->close();
  QTRY_VERIFY(windows_.main.isNull());
  QVERIFY(!fs::exists(recovery));
  PhotoLists saved;
  LoadCart(saved, (tmp_->path() / "data" / "brimvale").string());
  QCOMPARE(saved.Cart.size(), 2u);
  QCOMPARE(saved.Cart[1]->Quantity[0], 7);
}

void TestTTExplore::handedOverPhotosJoinTheSelectBoxAndTheWindowComesForward() {
  Start();
  WaitForContinuation();
  TTExplore* w = windows_.main;
  w->showMinimized();
  const QString photos = QString::fromStdString((tmp_->path() / "photos").string());
  w->OpenHandedOverPhotos({photos + "/b.jpg", photos + "/c.jpg", photos + "/gone.jpg"});
  QVERIFY(!w->isMinimized());
  QTRY_COMPARE(w->Session().Lists().SelectBox.size(), 2u);
  QCOMPARE(w->Session().Lists().SelectBox[0]->FileName, std::string("b.jpg"));
}

void TestTTExplore::secondOpenStartHandsThePhotosToTheRunningClient() {
  const QString program = QStringLiteral(BRIMVALE_BINARY_DIR "/Brimvale");
  if (!QFileInfo::exists(program)) QSKIP("the Brimvale program is not built");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  QVERIFY(first.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(IsLockHeld(kMainWindowLockName), 15000);
  const fs::path socket = tmp_->path() / "run" / "BRIMVALEVIEWER.open";
  QTRY_VERIFY_WITH_TIMEOUT(fs::exists(socket), 5000);
  // Set right after the server listens.
  QTRY_COMPARE(fs::status(socket).permissions() & fs::perms::all,
               fs::perms::owner_read | fs::perms::owner_write);

  // Relative paths count from the second start's folder; it ends once the first took them.
  QProcess second;
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(QString::fromStdString((tmp_->path() / "photos").string()));
  second.start(program, {QStringLiteral("--open"), QStringLiteral("a.jpg")});
  QVERIFY(second.waitForFinished(15000));
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished();
  // With no client to take them, the second start says so.
  QProcess lone;
  lone.setProcessEnvironment(env);
  std::optional<InstanceLock> held = InstanceLock::Acquire(kSingleInstanceLockName);
  QVERIFY(held.has_value());  // a client that holds the lock but takes nothing
  lone.start(program, {QStringLiteral("--open"), QStringLiteral("/nowhere.jpg")});
  QVERIFY(lone.waitForFinished(15000));
  QCOMPARE(lone.exitCode(), 1);
  QVERIFY(lone.readAllStandardError().contains("could not be handed"));
}

QTEST_MAIN(TestTTExplore)
#include "test_tt_explore.moc"

void TestTTExplore::aCardPutInIsOfferedAndTakenFromTheOrderScreen() {
  // The card, its mount folder and the mount table are the test's own.
  const fs::path media = tmp_->path() / "media" / "kim";
  const fs::path card = media / "CARD";
  fs::create_directories(card / "DCIM" / "100CANON");
  WritePhoto(card / "DCIM" / "100CANON" / "IMG_0001.JPG");
  const fs::path table = tmp_->path() / "mountinfo";
  auto writeTable = [&](bool withCard) {
    std::ofstream out(table, std::ios::trunc);
    out << "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n";
    if (withCard) out << "40 22 179:1 / " << card.string() << " rw - vfat /dev/mmcblk0p1 rw\n";
  };
  writeTable(false);
  PlaceWatchSetup places;
  places.mountTable = table.string();
  places.sources.mediaFolders = {media.string()};
  places_ = places;
  PrepareCart({"a.jpg"});
  asker_.answers = {kResultCancel};
  Start();
  TTExplore* w = windows_.main;
  WaitForContinuation();
  QVERIFY(Find<QWidget>(w, "pnOrder")->isVisible());

  auto* strip = Find<NoticeStrip>(w, "pbScroll");
  writeTable(true);
  QTRY_COMPARE(strip->Offer(), QStringLiteral("메모리카드의 사진 보기"));
  strip->Timer()->stop();
  while (strip->Ticker().LastFrame().y != 6) strip->tmScrollTimer();
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(50, 10));
  QVERIFY(strip->Offer().isEmpty());
  QVERIFY(Find<QWidget>(w, "pnExplore")->isVisible());
  QCOMPARE(w->Explorer()->CurrentFolder(),
           QString::fromStdString((card / "DCIM" / "100CANON").string()));
  QCOMPARE(w->Session().Lists().FolderPhotos.size(), 1u);
  QCOMPARE(Find<QTreeView>(w, "stvLocal")->currentIndex().data().toString(),
           QStringLiteral("100CANON"));
}
