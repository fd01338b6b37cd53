// Every window of the client, walked control by control: a control that the keyboard can
// reach or the mouse can work carries an accessible name (the text the user sees, or what it
// does), so a screen reader can say what it is.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_disable.h"
#include "client/frame/ui/tt_explore.h"
#include "client/frame/ui/tt_navi.h"
#include "client/order/ui/tt_order_result.h"
#include "client/order/ui/tt_trim.h"
#include "client/service/size_info.h"
#include "client/service/ui/tt_web.h"
#include "client/service/ui/web_engine_setup.h"
#include "client/upload/ui/tt_progress.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;

namespace {

// Something the user works: a control of a kind that takes input, anything that takes the
// keyboard, or a picture that reacts to a click (it shows the pointing hand).
bool Interactive(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSlider*>(w))
    return true;
  if (w->focusPolicy() != Qt::NoFocus) return true;
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

// Parts a composite control speaks for: the edit line of a spin or combo box, the calendar's
// own buttons and day table, a scroll area's
// bars and viewport, a list's header (its sections carry the column names) and a table's
// corner.
bool PartOfAnother(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QCalendarWidget*>(p))
      return true;
  if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QHeaderView*>(w) ||
      w->inherits("QTableCornerButton"))
    return true;
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
    if (area->viewport() == w) return true;
  // The web engine's own widget inside a web view: the view carries the name.
  return w->parentWidget() && w->parentWidget()->inherits("QWebEngineView");
}

QStringList Unnamed(QWidget* window) {
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Windows of their own (menus, pop-ups) are walked as windows; a control hidden by itself
    // is not there for anyone (one inside a screen that is not showing still counts).
    if (w->isWindow() || w->isHidden() || !Interactive(w) || PartOfAnother(w)) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (a == nullptr || a->text(QAccessible::Name).trimmed().isEmpty())
      out << QStringLiteral("%1 %2 (%3)")
                 .arg(window->objectName(), w->objectName(), w->metaObject()->className());
  }
  return out;
}

}  // namespace

class TestAccessibleNames : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowAndItsScreens();
  void dialogsAndTheUploadWindow();
};

void TestAccessibleNames::mainWindowAndItsScreens() {
  auto home = testing::MakeClientHome();
  testing::WriteSolidJpeg(home->path() / "photos" / "a.jpg", 40, 30);
  testing::ScriptedAsker asker;
  asker.answers = {kResultOk, kResultOk, kResultOk};
  TTExplore::Options options;
  options.inputs.ProgramFile = (home->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (home->path() / "data").string();
  options.asker = &asker;
  options.settings = testing::ClientSettings(*home);
  options.startFolder = QString::fromStdString((home->path() / "photos").string());
  options.openInBrowser = [](const std::string&) { return true; };
  options.showWebPage = [](const QString&, const QString&, int, int) {};
  StartupWindows windows = CreateStartupWindows(std::move(options));
  windows.main->show();
  QVERIFY(QTest::qWaitFor([&] { return windows.main->Session().DocumentsReady(); }, 10000));
  // The explorer, the editor and the order screen are all inside the main window.
  QVERIFY(windows.main->findChild<QWidget*>(QStringLiteral("pnOrder")));
  QStringList unnamed = Unnamed(windows.main);
  for (QWidget* w :
       {static_cast<QWidget*>(windows.navi.data()), static_cast<QWidget*>(windows.dimmer.data())})
    if (w) unnamed += Unnamed(w);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
  delete windows.main.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccessibleNames::dialogsAndTheUploadWindow() {
  testing::TempDir dir;
  testing::WriteSolidJpeg(dir / "p.jpg", 60, 40);
  const SizeTable sizes = BuildSizeTable(kBuiltInSizeTableText);
  PhotoLists lists;
  auto item = std::make_unique<PhotoItem>();
  item->FileName = "p.jpg";
  item->FolderPath = dir.path().string() + "/";
  item->FullPath = (dir / "p.jpg").string();
  item->Quantity[0] = 1;
  PhotoItem* photo = lists.Adopt(std::move(item));
  lists.UploadList.push_back(photo);

  QStringList unnamed;
  TTTrim trim(*photo, sizes);
  unnamed += Unnamed(&trim);
  TTORDERRESULT confirm;
  unnamed += Unnamed(&confirm);
  TTWeb web(nullptr);
  unnamed += Unnamed(&web);
  testing::ScriptedAsker asker;
  UploadRunSetup setup;
  setup.Lists = &lists;
  setup.Sizes = sizes;
  setup.WorkFolder = dir.path().string() + "/";
  TTProgress upload(setup, asker, "http://127.0.0.1:9", "none", {});
  unnamed += Unnamed(&upload);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

int main(int argc, char** argv) {
  PrepareWebViews();
  QApplication app(argc, argv);
  TestAccessibleNames test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_accessible_names.moc"
