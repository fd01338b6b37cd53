// The client's screens as a screen reader finds them: each one shown on a desktop of its own
// with the accessibility bus (atspi_session.sh makes it, or the test is skipped), and its tree
// walked over that bus by atspi_walk.py. No focusable control without a name; a card's
// quantity gives its count through the value interface and its marks' meaning; each total is
// labelled by its caption; the confirmation is a table.
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "client/editor/ui/editor_screen.h"
#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_explore.h"
#include "client/library/thumbnail.h"
#include "client/order/cart_file.h"
#include "client/order/order_workflow.h"
#include "client/order/paper_types.h"
#include "client/order/ui/tt_order_result.h"
#include "client/service/size_info.h"
#include "client/service/ui/web_engine_setup.h"
#include "client/upload/ui/tt_progress.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;

namespace {

// One element of the accessibility tree, filled from one line of the walker's JSON output. The
// path is made of the names leading to the element, which lets tests tell a control inside a card
// from one elsewhere.
struct Node {
  QString path, role, name, description;
  bool focusable = false, showing = false;
  QVariant value;  // the value interface's current value; invalid without one
  QStringList labelledBy;
};

// The whole tree of this program as the bus gives it, the event loop turning meanwhile (the
// walker's questions are answered by this process).
QList<Node> Walk() {
  // The interpreter and the script come from the environment; the process id tells the walker
  // which program's tree to read.
  QProcess walker;
  walker.start(qEnvironmentVariable("BRIMVALE_ATSPI_PYTHON"),
               {qEnvironmentVariable("BRIMVALE_ATSPI_WALK"),
                QString::number(QCoreApplication::applicationPid())});
  // QVERIFY returns from a void function, so helpers that return a value stop the whole program
  // with qFatal instead.
  if (!walker.waitForStarted()) qFatal("the tree walker did not start");
  QByteArray out;
  // qWaitFor keeps the event loop turning. A blocking waitForFinished would leave the walker's
  // questions unanswered, and both sides would wait for each other until the time ran out.
  const bool done = QTest::qWaitFor(
      [&] {
        out += walker.readAllStandardOutput();
        return walker.state() == QProcess::NotRunning;
      },
      120000);
  // Picks up output that came in after the loop's last read.
  out += walker.readAllStandardOutput();
  if (!done || walker.exitCode() != 0)
    qFatal("the tree walk failed: %s", walker.readAllStandardError().constData());
  QList<Node> nodes;
  for (const QByteArray& line : out.split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    Node n;
    n.path = o[QLatin1String("path")].toString();
    n.role = o[QLatin1String("role")].toString();
    n.name = o[QLatin1String("name")].toString();
    n.description = o[QLatin1String("description")].toString();
    n.focusable = o[QLatin1String("focusable")].toBool();
    n.showing = o[QLatin1String("showing")].toBool();
    // A JSON null is skipped so that value stays an invalid QVariant, which the isValid check in
    // orderScreenWithTwoCards relies on to spot a control without the value interface.
    if (!o[QLatin1String("value")].isNull()) n.value = o[QLatin1String("value")].toVariant();
    for (const auto& l : o[QLatin1String("labelledBy")].toArray()) n.labelledBy << l.toString();
    nodes << n;
  }
  return nodes;
}

// Returns path and role for each offender, so a failed check says where to look. Elements that are
// not showing are passed over, and a name of blanks only counts as none.
QStringList UnnamedFocusable(const QList<Node>& nodes) {
  QStringList out;
  for (const Node& n : nodes)
    if (n.focusable && n.showing && n.name.trimmed().isEmpty())
      out << n.path + QLatin1Char(' ') + n.role;
  return out;
}

QList<Node> WithRole(const QList<Node>& nodes, const QString& role) {
  QList<Node> out;
  for (const Node& n : nodes)
    if (n.role == role) out << n;
  return out;
}

// Takes the first exact match in the walker's order, or null. The pointer leads into the caller's
// list, so that list must stay alive and unchanged while it is used; the tests hold it in a local
// const.
const Node* Named(const QList<Node>& nodes, const QString& name) {
  for (const Node& n : nodes)
    if (n.name == name) return &n;
  return nullptr;
}

// The caption must equal one whole entry of labelledBy, not just part of it. The pointer has the
// same lifetime as in Named.
const Node* LabelledBy(const QList<Node>& nodes, const QString& caption) {
  for (const Node& n : nodes)
    if (n.labelledBy.contains(caption)) return &n;
  return nullptr;
}

// Fills in only the name and paths and does not open the file; FolderPath ends in a slash. Size,
// quality and quantities are left to the caller.
std::unique_ptr<PhotoItem> Photo(const fs::path& folder, const char* name) {
  auto p = std::make_unique<PhotoItem>();
  p->FileName = name;
  p->FolderPath = folder.string() + "/";
  p->FullPath = (folder / name).string();
  return p;
}

}  // namespace

// Each test brings up one screen, walks the tree and compares the result. The explorer and order
// tests go through StartClient, which fills home_, asker_ and windows_; the others build their
// window from local objects. The client holds the address of asker_, so asker_ has to outlive the
// window.
class TestAtspiTree : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void explorer();
  void orderScreenWithTwoCards();
  void editor();
  void uploadWindow();
  void confirmation();
  void cleanup();

 private:
  // The main window on a client home with photos; kept cart: opens on the order screen.
  TTExplore* StartClient(bool keptCart);

  std::unique_ptr<testing::TempDir> home_;
  testing::ScriptedAsker asker_;
  StartupWindows windows_;
  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
};

// Qt Test runs this before the first test, and a skip here skips all the tests of the class.
void TestAtspiTree::initTestCase() {
  if (!qEnvironmentVariableIsSet("BRIMVALE_ATSPI_WALK"))
    QSKIP("needs the accessibility bus: run it through tests/ui/atspi_session.sh (ctest does)");
  // The bridge joins the accessibility bus once the bus has told it its address.
  QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
}

// Runs after each test, whether it passed or failed. The order matters: the window goes first,
// then objects waiting on deleteLater, which are sent their delete event by hand, and last the
// home folder they may still be using.
void TestAtspiTree::cleanup() {
  delete windows_.main.data();
  windows_ = {};
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  home_.reset();
}

// Everything the client reads at startup, the photos, the kept cart and the environment, has to be
// in place before CreateStartupWindows. The function returns only once the documents are ready and
// the expected screen is current, so a caller can walk the tree straight away.
TTExplore* TestAtspiTree::StartClient(bool keptCart) {
  home_ = testing::MakeClientHome();
  const fs::path photos = home_->path() / "photos";
  // 1300 x 1000: enough for the small sizes, not recommended for the large ones.
  for (const char* n : {"a.jpg", "b.jpg"}) testing::WriteSolidJpeg(photos / n, 1300, 1000);
  if (keptCart) {
    auto a = Photo(photos, "a.jpg"), b = Photo(photos, "b.jpg");
    for (PhotoItem* p : {a.get(), b.get()}) {
      p->Width = 1300;
      p->Height = 1000;
      p->Quality = {2, 2, 2, 2, 1, 0, 0, 0};
    }
    // Two prints of size 0 for the first photo and one of size 7 for the second.
    // orderScreenWithTwoCards expects exactly these counts, so change both together.
    a->Quantity[0] = 2;
    b->Quantity[7] = 1;
    const fs::path work = home_->path() / "data" / "brimvale";
    fs::create_directories(work);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the client starts.
    std::ofstream(work / "order.bin", std::ios::binary) << EncodeCartRecords({a.get(), b.get()});
  }
  TTExplore::Options options;
  options.inputs.ProgramFile = (home_->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (home_->path() / "data").string();
  options.asker = &asker_;
  options.settings = testing::ClientSettings(*home_);
  options.startFolder = QString::fromStdString(photos.string());
  options.openInBrowser = [](const std::string&) { return true; };
  options.showWebPage = [](const QString&, const QString&, int, int) {};
  // Clears the answers and recorded boxes of an earlier test. Assigning to the member keeps its
  // address, so the pointer already stored in options stays good.
  asker_ = testing::ScriptedAsker();
  asker_.answers = {kResultCancel};  // keep the restored cart
  windows_ = CreateStartupWindows(std::move(options));
  windows_.main->show();
  TTExplore* w = windows_.main;
  if (!QTest::qWaitFor([w] { return w->Session().DocumentsReady(); }, 20000))
    qFatal("the service documents did not come in");
  // Ready documents do not tell which screen is current, so the screen is awaited separately.
  const auto wanted = keptCart ? TTExplore::Screen::Order : TTExplore::Screen::Explorer;
  if (!QTest::qWaitFor([w, wanted] { return w->CurrentScreen() == wanted; }, 10000))
    qFatal("the client did not reach its screen");
  return w;
}

void TestAtspiTree::explorer() {
  TTExplore* w = StartClient(false);
  const QList<Node> tree = Walk();
  QVERIFY2(UnnamedFocusable(tree).isEmpty(), qPrintable(UnnamedFocusable(tree).join('\n')));
  // The main window is a frame named by its title; the notice strip opens like a link.
  const Node* frame = Named(tree, w->windowTitle());
  QVERIFY(frame);
  QCOMPARE(frame->role, QStringLiteral("frame"));
  const Node* notices = Named(tree, QStringLiteral("공지사항"));
  QVERIFY(notices);
  QCOMPARE(notices->role, QStringLiteral("link"));
  for (const char* bar : {"제목 표시줄", "하단 메뉴"})
    QVERIFY2(Named(tree, QString::fromUtf8(bar)), bar);
  // The folder tree's column is named by its caption, not its number.
  int folderHeaders = 0;
  // The slashes make the caption match as a whole path part: "/폴더" at the end or "/폴더/" inside
  // counts, while "/폴더명" does not.
  for (const Node& n : tree)
    if ((n.path.endsWith(QStringLiteral("/폴더")) || n.path.contains(QStringLiteral("/폴더/"))) &&
        n.role.contains(QStringLiteral("header"))) {
      ++folderHeaders;
      QCOMPARE(n.name, QStringLiteral("폴더"));
    }
  // Without this, a tree in which no header matched would pass with nothing compared.
  QVERIFY(folderHeaders > 0);
}

void TestAtspiTree::orderScreenWithTwoCards() {
  TTExplore* w = StartClient(true);
  const QList<Node> tree = Walk();
  QVERIFY2(UnnamedFocusable(tree).isEmpty(), qPrintable(UnnamedFocusable(tree).join('\n')));

  // Every quantity of the two cards: its count through the value interface, its marks'
  // meaning in the description.
  QList<Node> quantities;
  // The path filter leaves out spin buttons that are not on a photo card.
  for (const Node& n : WithRole(tree, QStringLiteral("spin button")))
    if (n.path.contains(QStringLiteral("주문 사진 카드"))) quantities << n;
  const SizeTable& sizes = w->Session().Sizes();
  const int rows = SizeRowCount(sizes);
  // One quantity per size on each of the two cards: 8 size rows would make 16.
  QCOMPARE(quantities.size(), 2 * rows);
  QStringList counts;
  bool notRecommended = false;
  for (const Node& q : quantities) {
    QVERIFY2(q.value.isValid(), qPrintable(q.path + " " + q.name));
    // Zero counts are left out, so the list should end up with just the two entries set in
    // StartClient.
    if (q.value.toInt() > 0) counts << q.name + QLatin1Char('=') + q.value.toString();
    // The description has to repeat the size name: one named 4x6 needs a text starting with "4x6:
    // ".
    QVERIFY2(q.description.startsWith(q.name + QStringLiteral(": ")), qPrintable(q.description));
    notRecommended |= q.description.contains(QStringLiteral("비권장(X)"));
  }
  // Both lists are sorted because only their content matters, not the order in which the walker
  // met the cards.
  counts.sort();
  QStringList expected = {QString::fromStdString(sizes[0].SizeName) + QStringLiteral("=2"),
                          QString::fromStdString(sizes[7].SizeName) + QStringLiteral("=1")};
  expected.sort();
  QCOMPARE(counts, expected);
  QVERIFY(notRecommended);

  // The paper-type box of each card tells its current choice.
  int paperBoxes = 0;
  for (const Node& n : WithRole(tree, QStringLiteral("combo box")))
    if (n.path.contains(QStringLiteral("주문 사진 카드"))) {
      ++paperBoxes;
      // The kept cart sets no paper type, so the first one is expected.
      QCOMPARE(n.description, QString::fromStdString(PaperTypeNames()[0]));
    }
  QCOMPARE(paperBoxes, 2);

  // The totals with their captions, the group titles in the tree.
  for (const auto& [caption, shown] :
       {std::pair{"주문 사진 수", "2"}, std::pair{"비권장(X) 인화", "1"},
        std::pair{"결제 금액", ""}}) {
    // The expected 2 equals the number of photos in the cart, not its 2 + 1 = 3 prints, and the 1
    // equals the single print of size 7. An empty expected text means that only the link to the
    // caption is checked, as for the amount.
    const Node* total = LabelledBy(tree, QString::fromUtf8(caption));
    QVERIFY2(total, caption);
    if (*shown) QCOMPARE(total->name, QString::fromUtf8(shown));
  }
  for (const char* title : {"사이즈별 일괄 수량", "인화 옵션", "주문 정보"})
    QVERIFY2(Named(tree, QString::fromUtf8(title)), title);
}

// Shows the editor alone, without a main window. The screen gets plain pointers to the list, the
// photos and the asker, so these are declared before it and destroyed after it.
void TestAtspiTree::editor() {
  testing::TempDir dir;
  std::vector<std::unique_ptr<PhotoItem>> items;
  PhotoList list;
  for (const char* n : {"p1.jpg", "p2.jpg"}) {
    testing::WriteSolidJpeg(dir / n, 320, 240);
    items.push_back(Photo(dir.path(), n));
    // No client is running here to make thumbnails, so the test makes each one and marks it ready
    // itself.
    QVERIFY(ThumbnailMaker().Make(items.back()->FullPath, *items.back(), sizes_));
    items.back()->ThumbReady = 1;
    list.push_back(items.back().get());
  }
  testing::ScriptedAsker asker;
  EditorContext ctx;
  ctx.asker = &asker;
  EditorScreen screen(ctx);
  screen.resize(1180, 760);
  screen.show();
  screen.OpenFolderAt(&list, 0);
  // The photo has a width only once it is loaded; the page is changed after that.
  QTRY_VERIFY(screen.Session().Photo().width > 0);
  // The date page with its calendar open.
  screen.ShowPage(1);
  screen.findChild<QRadioButton*>(QStringLiteral("rbSelect"))->click();
  QTRY_VERIFY(screen.findChild<QWidget*>(QStringLiteral("mc1"))->isVisible());
  const QList<Node> tree = Walk();
  QVERIFY2(UnnamedFocusable(tree).isEmpty(), qPrintable(UnnamedFocusable(tree).join('\n')));
  for (const char* name : {"이전 사진", "다음 사진", "저장하기", "되돌리기"}) {
    const Node* n = Named(tree, QString::fromUtf8(name));
    // The name is also the failure message, which tells which button of the loop failed.
    QVERIFY2(n && n->role == QStringLiteral("push button") && n->focusable, name);
  }
  // The calendar's arrows, which show no words.
  for (const char* name : {"이전 달", "다음 달"}) {
    const Node* n = Named(tree, QString::fromUtf8(name));
    // Unlike the four buttons above, the arrows are not required to be focusable.
    QVERIFY2(n && n->role == QStringLiteral("push button"), name);
  }
}

void TestAtspiTree::uploadWindow() {
  testing::TempDir dir;
  testing::WriteSolidJpeg(dir / "p.jpg", 60, 40);
  PhotoLists lists;
  auto item = Photo(dir.path(), "p.jpg");
  item->Quantity[0] = 1;
  // Adopt takes over the item and gives back a plain pointer for the list. The window works on
  // lists through setup, so lists is declared first and outlives it.
  lists.UploadList.push_back(lists.Adopt(std::move(item)));
  testing::ScriptedAsker asker;
  UploadRunSetup setup;
  setup.Lists = &lists;
  setup.Sizes = sizes_;
  setup.WorkFolder = dir.path().string() + "/";
  TTProgress upload(setup, asker, "http://127.0.0.1:9", "none", {});
  upload.show();
  // UnnamedFocusable looks only at showing elements, so a walk before the window is exposed could
  // pass without checking anything.
  QVERIFY(QTest::qWaitForWindowExposed(&upload));
  const QList<Node> tree = Walk();
  QVERIFY2(UnnamedFocusable(tree).isEmpty(), qPrintable(UnnamedFocusable(tree).join('\n')));
  const QList<Node> bars = WithRole(tree, QStringLiteral("progress bar"));
  QCOMPARE(bars.size(), 2);
  for (const Node& bar : bars) QVERIFY2(!bar.name.isEmpty(), qPrintable(bar.path));
  QVERIFY(Named(tree, QStringLiteral("보내는 사진")));
}

void TestAtspiTree::confirmation() {
  TTORDERRESULT confirm;
  // The summary is filled by hand, so no order or client is needed. The rows add up to 2 + 1 = 3,
  // in line with the total text, which is passed in ready-made and checked again below.
  OrderSummary summary;
  summary.rows = {{"3.5x5", "2"}, {"4x6", "1"}};
  summary.totalText = "3 장";
  confirm.ShowSummary(summary);
  confirm.show();
  QVERIFY(QTest::qWaitForWindowExposed(&confirm));
  const QList<Node> tree = Walk();
  QVERIFY2(UnnamedFocusable(tree).isEmpty(), qPrintable(UnnamedFocusable(tree).join('\n')));
  const Node* table = Named(tree, QStringLiteral("주문내역"));
  QVERIFY(table);
  QCOMPARE(table->role, QStringLiteral("table"));
  // The total is found through its caption, which proves the label link as well as the text.
  const Node* total = LabelledBy(tree, QStringLiteral("총 인화 수량"));
  QVERIFY(total);
  QCOMPARE(total->name, QStringLiteral("3 장"));
}

int main(int argc, char** argv) {
  // Qt WebEngine has to be set up before the QApplication is constructed, so these two lines must
  // keep their order.
  PrepareWebViews();
  QApplication app(argc, argv);
  TestAtspiTree test;
  // qExec returns 0 when no test failed, and that becomes the exit status.
  return QTest::qExec(&test, argc, argv);
}

#include "test_atspi_tree.moc"
