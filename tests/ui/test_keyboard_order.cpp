// An order placed from start to upload with the keyboard alone, as a new user without a mouse
// would: every step is a key pressed on the widget that has the focus (no clicks, no calls of
// the window's slots), against the local service. Pictures of the explorer, the order screen
// with its card, the crop preview and the confirmation are kept under screenshots/ (run with
// QT_SCALE_FACTOR=2 to see them on a scaled screen).
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_explore.h"
#include "client/order/ui/order_card_area.h"
#include "client/order/ui/order_screen.h"
#include "client/order/ui/tt_trim.h"
#include "client/service/ui/web_engine_setup.h"
#include "library/image_fixture.h"
#include "support/dev_service_process.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;
using brimvale::testing::DevServiceProcess;
using brimvale::testing::Find;
using brimvale::testing::ScriptedAsker;
using brimvale::testing::TempDir;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

QString FocusedName() { return Focused() ? Focused()->objectName() : QStringLiteral("(none)"); }

// A key on whatever has the focus (the active window itself when nothing in it has): the only
// way this test works the window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* w = Focused() ? Focused() : QApplication::activeWindow();
  if (!w) qFatal("no window is active");
  QTest::keyClick(w, key, modifiers);
}

// Tab until the widget of that name has the focus; false when a round of the window does not
// reach it.
bool TabTo(const char* name) {
  for (int k = 0; k < 40; ++k) {
    if (FocusedName() == QLatin1String(name)) return true;
    Press(Qt::Key_Tab);
  }
  return FocusedName() == QLatin1String(name);
}

void Keep(QWidget* w, const char* name) {
  const QString dir = QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots");
  QDir().mkpath(dir);
  w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Once the modal window of that name is open (its own event loop runs), `work` is done on it.
void WhenModalOpens(QObject* context, const char* name, std::function<void(QWidget*)> work) {
  QTimer::singleShot(0, context, [name, work] {
    QWidget* dialog = nullptr;
    if (!QTest::qWaitFor(
            [&dialog, name] {
              dialog = QApplication::activeModalWidget();
              return dialog && dialog->objectName() == QLatin1String(name) &&
                     dialog->isActiveWindow();
            },
            10000))
      qFatal("%s did not open", name);
    work(dialog);
  });
}

}  // namespace

class TestKeyboardOrder : public QObject {
  Q_OBJECT

 private slots:
  void orderFromStartToUploadWithoutTheMouse();
};

void TestKeyboardOrder::orderFromStartToUploadWithoutTheMouse() {
  auto tmp = brimvale::testing::MakeClientHome();
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
    brimvale::testing::WriteTestJpeg(tmp->path() / "photos" / n, 1300, 1000);  // fine detail
  fs::create_directories(tmp->path() / "service");
  DevServiceProcess service(tmp->path() / "service");
  QVERIFY2(service.ok(), service.error().c_str());
  qputenv("BRIMVALE_SERVICE_URL", QByteArray::fromStdString(service.url()));

  ScriptedAsker asker;  // message boxes: OK, as Return on them gives
  std::vector<std::string> opened;
  TTExplore::Options options;
  options.inputs.ProgramFile = (tmp->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (tmp->path() / "data").string();
  options.asker = &asker;
  options.settings = brimvale::testing::ClientSettings(*tmp);
  options.startFolder = QString::fromStdString((tmp->path() / "photos").string());
  options.openInBrowser = [&opened](const std::string& a) {
    opened.push_back(a);
    return true;
  };
  options.showWebPage = [](const QString&, const QString&, int, int) {};
  StartupWindows windows = CreateStartupWindows(std::move(options));
  QPointer<TTExplore> w = windows.main;
  w->show();
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QTRY_VERIFY_WITH_TIMEOUT(w->Session().DocumentsReady(), 10000);
  PhotoLists& lists = w->Session().Lists();
  QTRY_COMPARE_WITH_TIMEOUT(lists.FolderPhotos.size(), 3u, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(lists.FolderPhotos[1]->IsThumbReady(), 10000);
  // The window opens with the keyboard in the folder's photos.
  QTRY_COMPARE(FocusedName(), QStringLiteral("lvLocal"));

  // The explorer: the second photo chosen in the list and added to the selection box.
  QVERIFY2(TabTo("lvLocal"), qPrintable(FocusedName()));
  Press(Qt::Key_Right);
  Press(Qt::Key_Space);
  auto* icons = Find<QListView>(w, "lvLocal");
  QCOMPARE(icons->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(icons->selectionModel()->selectedRows().first().row(), 1);
  Keep(w, "keyboard_explorer");
  QVERIFY2(TabTo("btnAdd"), qPrintable(FocusedName()));
  Press(Qt::Key_Space);
  QCOMPARE(lists.SelectBox.size(), 1u);
  QCOMPARE(lists.SelectBox[0]->FileName, std::string("b.jpg"));

  // "인화주문하기": the order screen, the keyboard on the photo's card.
  QVERIFY2(TabTo("btnNextStep"), qPrintable(FocusedName()));
  Press(Qt::Key_Space);
  QTRY_COMPARE_WITH_TIMEOUT(w->CurrentScreen(), TTExplore::Screen::Order, 5000);
  OrderCardArea* cards = w->findChild<OrderScreen*>()->Cards();
  QTRY_VERIFY(cards->hasFocus());
  QCOMPARE(lists.Cart.size(), 1u);
  PhotoItem* photo = lists.Cart[0];

  // Two prints of the first size, typed.
  QCOMPARE(cards->Focus(), (CardFocus{0, CardPart::Quantity, 0}));
  QTest::keyClicks(Focused(), "2");
  Press(Qt::Key_Return);
  QCOMPARE(photo->Quantity[0], 2);
  QTRY_VERIFY_WITH_TIMEOUT(photo->IsThumbReady(), 10000);
  QTest::qWait(100);  // the card repaints with its thumbnail
  Keep(w, "keyboard_order_cards");

  // "미리보기": the crop preview opens; Return confirms it.
  bool previewed = false;
  WhenModalOpens(this, "TTTrim", [&previewed](QWidget* trim) {
    QTRY_VERIFY(!static_cast<TTTrim*>(trim)->ShownPicture().isNull());
    Keep(trim, "keyboard_crop_preview");
    previewed = true;
    Press(Qt::Key_Return);
  });
  for (int k = 0; k < 20 && cards->Focus().part != CardPart::Preview; ++k) Press(Qt::Key_Tab);
  QCOMPARE(cards->Focus().part, CardPart::Preview);
  Press(Qt::Key_Return);
  QVERIFY(previewed);
  QVERIFY(!QApplication::activeModalWidget());
  // A window manager gives the keyboard back to the window under a closed dialog; the
  // offscreen platform has none, so the test does what it would.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QVERIFY(cards->hasFocus());

  // "주문하기", the confirmation taken with Return, and the upload to the local service.
  bool confirmed = false;
  WhenModalOpens(this, "TTORDERRESULT", [&confirmed](QWidget* confirmation) {
    Keep(confirmation, "keyboard_confirmation");
    confirmed = true;
    Press(Qt::Key_Return);
  });
  QVERIFY2(TabTo("btnOderNext"), qPrintable(FocusedName()));
  Press(Qt::Key_Space);
  QVERIFY(confirmed);
  // Sent, the order is handed back and the window closes.
  QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 60000);
  QCOMPARE(opened.size(), 1u);
  // The service keeps each photo it took in a folder of the order, with the fields it was sent.
  std::size_t stored = 0;
  for (const auto& order : fs::directory_iterator(tmp->path() / "service" / "orders"))
    for (const auto& upload : fs::directory_iterator(order.path())) {
      if (upload.path().filename().string()[0] == '.') continue;
      const auto fields = brimvale::testing::ReadFileBytes(upload.path() / "fields.txt");
      stored += std::string(fields.begin(), fields.end()).find("b.jpg") != std::string::npos;
    }
  QCOMPARE(stored, 1u);
  // The one box on the way was the paper-full notice before sending, which Return answers.
  QCOMPARE(asker.asked.size(), 1u);
  QVERIFY(asker.asked[0].text.rfind("인화지풀로", 0) == 0);
  qunsetenv("BRIMVALE_SERVICE_URL");
}

int main(int argc, char** argv) {
  PrepareWebViews();  // the upload window shows the service's banner
  QApplication app(argc, argv);
  TestKeyboardOrder test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_keyboard_order.moc"
