// Photos handed over by the desktop ("--open PATH..."): the main window opens on their folder
// with them picked in the folder list and in the selection box; one folder opens with nothing
// picked.
#include <QAbstractItemView>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_explore.h"
#include "client/library/ui/explorer_screen.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;
using brimvale::testing::Find;
using brimvale::testing::ScriptedAsker;
using brimvale::testing::TempDir;

// Runs the main window's start-up with a given command line in a temporary client home, then
// checks that the session's lists and the list views agree. init() lays out the folders before
// each test, and Start() creates the window and waits until the photos' folder is shown. The two
// name helpers read the window through windows_, so they need Start() to have run first. cleanup()
// takes the window down before the home folder it was started on.
class TestOpenPhotos : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void twoPhotosAreInTheSelectionBox();
  void aFolderOpensWithNothingPicked();

 private:
  TTExplore* Start(std::vector<std::string> args);
  std::vector<std::string> SelectBoxNames() const;
  QStringList SelectedInFolderList() const;

  std::unique_ptr<TempDir> tmp_;
  ScriptedAsker asker_;
  StartupWindows windows_;
};

void TestOpenPhotos::init() {
  tmp_ = brimvale::testing::MakeClientHome();
  // A fresh asker drops questions recorded by the previous test, which the checks for an empty
  // asked list rely on.
  asker_ = ScriptedAsker();
  fs::create_directories(tmp_->path() / "사진");
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
    brimvale::testing::WriteSolidJpeg(tmp_->path() / "사진" / n, 40, 30);
  // Left without photos, so a start that ignored the arguments would show a different folder and
  // fail the CurrentFolder() checks.
  fs::create_directories(tmp_->path() / "elsewhere");
}

void TestOpenPhotos::cleanup() {
  // The window goes first, since it was given a pointer to asker_ and paths inside tmp_. Deleting
  // null is harmless if Start() never ran.
  delete windows_.main.data();
  windows_ = {};
  // Objects released with deleteLater() are destroyed here, while the temporary folder still
  // exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tmp_.reset();
}

TTExplore* TestOpenPhotos::Start(std::vector<std::string> args) {
  TTExplore::Options options;
  options.inputs.ProgramFile = (tmp_->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (tmp_->path() / "data").string();
  options.inputs.WorkingFolder = (tmp_->path() / "사진").string();
  options.inputs.Arguments = std::move(args);
  options.asker = &asker_;
  options.settings = brimvale::testing::ClientSettings(*tmp_);
  // The folder the program would otherwise start on: the handed-over photos come first.
  options.startFolder = QString::fromStdString((tmp_->path() / "elsewhere").string());
  windows_ = CreateStartupWindows(std::move(options));
  windows_.main->show();
  // The start-up continuation shows the folder and picks the photos in one go.
  const QString folder = QString::fromStdString((tmp_->path() / "사진").string());
  // Waiting runs the event loop, which lets the continuation proceed. A timeout after 20 seconds
  // only warns; the caller's own CurrentFolder() check then fails the test.
  if (!QTest::qWaitFor([&] { return windows_.main->Explorer()->CurrentFolder() == folder; }, 20000))
    qWarning("the start-up continuation did not show the photos' folder");
  return windows_.main;
}

std::vector<std::string> TestOpenPhotos::SelectBoxNames() const {
  std::vector<std::string> names;
  for (const PhotoItem* r : windows_.main->Session().Lists().SelectBox)
    names.push_back(r->FileName);
  return names;
}

QStringList TestOpenPhotos::SelectedInFolderList() const {
  auto* view = Find<QListView>(windows_.main, "lvLocal");
  QStringList names;
  // The view's row number serves as the index into FolderPhotos, so this holds only while both
  // keep the same order.
  for (const QModelIndex& i : view->selectionModel()->selectedRows())
    names << QString::fromStdString(
        windows_.main->Session().Lists().FolderPhotos[static_cast<std::size_t>(i.row())]->FileName);
  // Sorted so that the result does not depend on the order of selection.
  names.sort();
  return names;
}

void TestOpenPhotos::twoPhotosAreInTheSelectionBox() {
  // One absolute path, one relative to the folder the desktop started the program in.
  TTExplore* w = Start({"--open", (tmp_->path() / "사진" / "c.jpg").string(), "a.jpg"});
  QCOMPARE(w->Explorer()->CurrentFolder(),
           QString::fromStdString((tmp_->path() / "사진").string()));
  // The whole folder is listed, including b.jpg, which was not handed over.
  QCOMPARE(w->Session().Lists().FolderPhotos.size(), 3u);
  QCOMPARE(SelectBoxNames().size(), 2u);
  std::vector<std::string> names = SelectBoxNames();
  std::sort(names.begin(), names.end());
  QCOMPARE(names, (std::vector<std::string>{"a.jpg", "c.jpg"}));
  QCOMPARE(Find<QListView>(w, "lvSelect")->model()->rowCount(), 2);
  QCOMPARE(SelectedInFolderList(), (QStringList{"a.jpg", "c.jpg"}));
  QVERIFY(!w->Session().Env().WebMode);
  QVERIFY(asker_.asked.empty());
  QCOMPARE(w->CurrentScreen(), TTExplore::Screen::Explorer);
}

void TestOpenPhotos::aFolderOpensWithNothingPicked() {
  // The trailing slash must not survive into CurrentFolder(), which is compared with the path
  // without it.
  TTExplore* w = Start({"--open", (tmp_->path() / "사진").string() + "/"});
  QCOMPARE(w->Explorer()->CurrentFolder(),
           QString::fromStdString((tmp_->path() / "사진").string()));
  QCOMPARE(w->Session().Lists().FolderPhotos.size(), 3u);
  QVERIFY(w->Session().Lists().SelectBox.empty());
  QVERIFY(SelectedInFolderList().isEmpty());
  QVERIFY(asker_.asked.empty());
}

QTEST_MAIN(TestOpenPhotos)
#include "test_open_photos.moc"
