// The explorer screen driven offscreen: controls, folder listing, view switches, sorting,
// the selection box and the painting of thumbnail cells.
#include <sys/stat.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "client/library/photo_status.h"
#include "client/library/thumbnail_loader.h"
#include "client/library/ui/explorer_screen.h"
#include "client/library/ui/photo_list_models.h"
#include "client/library/ui/thumbnail_cell_delegate.h"
#include "support/scripted_asker.h"

using namespace brimvale;

namespace {

// Saves a JPEG whatever the extension says, since the format is given by name, and can pad it to
// an exact size. The zeros go after the picture's data, so its dimensions still read as w by h.
// QVERIFY in a helper returns from the helper only: the failure is recorded, but the calling test
// goes on.
void WriteJpeg(const QString& path, int w, int h, qint64 padTo = 0) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 80, 40));
  QVERIFY(img.save(path, "JPG"));
  if (padTo > 0) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    // In append mode size() is the length of the JPEG just saved, so the file ends at padTo bytes.
    // A JPEG already longer than padTo gives a negative count, for which QByteArray is empty, and
    // the file stays as it is.
    f.write(QByteArray(static_cast<int>(padTo - f.size()), '\0'));
  }
}

// Encodes through a QBuffer that writes into the local byte array, then copies the bytes into the
// vector type that a record's ThumbStream takes.
std::vector<std::uint8_t> BmpOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return {bytes.begin(), bytes.end()};
}

// The selection model gives rows in the order of its ranges, not from top to bottom, so they are
// sorted before a test compares them with a fixed list.
QList<int> SelectedRows(QAbstractItemView* v) {
  QList<int> rows;
  for (const QModelIndex& i : v->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace

// Drives one ExplorerScreen per test, built by init() and deleted by cleanup(). The screen works
// on lists and an asker that belong to this object, so a test acts through the widgets and then
// reads the outcome from lists_, from asker_ or from the status signal. The folder dir_ is made
// once and shared: a test that adds something to it takes it out again, because others count
// exactly four photos there.
class TestExplorerScreen : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  // The screen holds a pointer to these lists, so the tests see its changes directly. Rows of the
  // folder views are positions in FolderPhotos.
  PhotoLists lists_;
  SizeTable sizes_;
  brimvale::testing::ScriptedAsker asker_;
  // Read through a lambda at each question from the screen, so a test may change it after init()
  // has built the screen.
  bool started_ = true;
  QList<PhotoItem*> requested_;
  // Owned here and without a parent widget. It is null between tests, and a test may replace it as
  // long as it leaves either a live screen or null for cleanup().
  ExplorerScreen* screen_ = nullptr;

  // Looks a control up by type and object name together. A missing one ends the whole run through
  // qFatal, so callers use the result without a null check.
  template <typename T>
  T* Find(const char* name) {
    T* w = screen_->findChild<T*>(name);
    if (w == nullptr) qFatal("no control named %s", name);
    return w;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The padded sizes all differ (30000, 20000, 10000 and 5000 bytes), which gives sorting by
    // size one possible order: a.JPG, c.Jpg, b.jpg, xjpg. The three spellings of the extension
    // check that letter case does not matter.
    WriteJpeg(dir_.filePath("a.JPG"), 64, 48, 30000);
    WriteJpeg(dir_.filePath("b.jpg"), 16, 8, 10000);
    WriteJpeg(dir_.filePath("c.Jpg"), 32, 32, 20000);
    WriteJpeg(dir_.filePath("d.gif"), 8, 8);  // a picture of no photo kind
    WriteJpeg(dir_.filePath(".hidden.jpg"), 8, 8);
    // No dot in the name, yet the listing counts it as a photo: it is the fourth row in the tests
    // below.
    WriteJpeg(dir_.filePath("xjpg"), 8, 8, 5000);
    QDir(dir_.path()).mkdir("sub");
    // Lies one level down and must not be counted when the parent folder is listed.
    WriteJpeg(dir_.filePath("sub/e.jpg"), 8, 8);
  }

  void init() {
    // The lists outlive the screens, so the last test's records are dropped here, before a new
    // screen is given the lists.
    lists_.ReleaseAll();
    asker_.asked.clear();
    asker_.answers.clear();
    requested_.clear();
    started_ = true;
    ExplorerContext ctx;
    ctx.lists = &lists_;
    ctx.sizes = &sizes_;
    ctx.asker = &asker_;
    // The lambdas capture this object and not copies of its members, so they see what a test
    // changes later.
    ctx.requestThumbnail = [this](PhotoItem* r) { requested_ << r; };
    ctx.startupDone = [this] { return started_; };
    ctx.closing = [] { return false; };
    screen_ = new ExplorerScreen(ctx);
    screen_->resize(1000, 700);
    screen_->show();
    // Visibility checks, focus and painting need a window that is really on show, so no test
    // starts before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(screen_));
  }

  // Qt Test runs this after a failed test too. Setting the pointer to null matters because
  // deleting null does nothing, which lets a test delete the screen itself.
  void cleanup() {
    delete screen_;
    screen_ = nullptr;
  }

  void controlsCarryTheirNames() {
    QCOMPARE(screen_->objectName(), QString("pnExplore"));
    for (const char* name : {"stvLocal", "lvLocal", "lvLocalList", "lvSelect", "lvSelectList"})
      QVERIFY2(screen_->findChild<QAbstractItemView*>(name) != nullptr, name);
    for (const char* name :
         {"btnShowfile", "btnShowImage", "btnShowFileSelect", "btnShowImageSelect", "btnSelectAll",
          "ImageButton1", "btnAdd", "btnDelete"})
      QVERIFY2(screen_->findChild<QPushButton*>(name) != nullptr, name);
    QVERIFY(screen_->findChild<QMenu*>("pmLocal") != nullptr);
    // The screen starts in the icon view. Only the button that leads to the other view is shown,
    // so btnShowfile is visible and btnShowImage is not.
    QVERIFY(Find<QPushButton>("btnShowfile")->isVisible());
    QVERIFY(!Find<QPushButton>("btnShowImage")->isVisible());
    QVERIFY(!Find<QTableView>("lvLocalList")->isVisible());
    QCOMPARE(Find<QTreeView>("stvLocal")->indentation(), 19);
  }

  void listsAFolderAndTellsTheStatus() {
    // The spy must exist before the folder is shown, or the status text sent during the listing
    // would be missed.
    QSignalSpy status(screen_, &ExplorerScreen::statusTextChanged);
    screen_->ShowFolderPath(dir_.path());
    QCOMPARE(Find<QListView>("lvLocal")->model()->rowCount(), 4);  // a.JPG, b.jpg, c.Jpg, xjpg
    QCOMPARE(status.last().first().toString(), dir_.path() + ", 사진수는4장");
    QCOMPARE(screen_->CurrentFolder(), dir_.path());

    // The tree's own notice after it settles lists the folder again with the same records.
    const PhotoList first = lists_.FolderPhotos;
    screen_->ShowFolder();
    QCOMPARE(lists_.FolderPhotos.size(), first.size());
    // AllPhotos would grow to eight if the second listing made new records beside the four old
    // ones.
    QCOMPARE(lists_.AllPhotos.size(), first.size());

    // Selecting a photo shows its details.
    auto* lv = Find<QListView>("lvLocal");
    lv->selectionModel()->select(lv->model()->index(0, 0), QItemSelectionModel::Select);
    // Row 0 of the view and element 0 of FolderPhotos are the same photo, so the expected text is
    // made from that record.
    QCOMPARE(status.last().first().toString(),
             QString::fromStdString(PhotoStatusText(*lists_.FolderPhotos[0])));
  }

  void nothingHappensBeforeStartupIsDone() {
    // init() has set the flag to true, so it is lowered here, before the first folder is asked
    // for. The request is then dropped: no status is sent and no photo is listed.
    started_ = false;
    QSignalSpy status(screen_, &ExplorerScreen::statusTextChanged);
    screen_->ShowFolderPath(dir_.path());
    QCOMPARE(status.count(), 0);
    QVERIFY(lists_.FolderPhotos.empty());
  }

  void viewSwitchKeepsTheSelection() {
    screen_->ShowFolderPath(dir_.path());
    auto* icons = Find<QListView>("lvLocal");
    auto* report = Find<QTableView>("lvLocalList");
    icons->selectionModel()->select(icons->model()->index(0, 0), QItemSelectionModel::Select);
    icons->selectionModel()->select(icons->model()->index(2, 0), QItemSelectionModel::Select);
    // The click shows the report and hides the icons, and the two switch buttons change places.
    // The selection has to be carried across, because each view has its own.
    QTest::mouseClick(Find<QPushButton>("btnShowfile"), Qt::LeftButton);
    QVERIFY(report->isVisible());
    QVERIFY(!icons->isVisible());
    QVERIFY(Find<QPushButton>("btnShowImage")->isVisible());
    QVERIFY(!Find<QPushButton>("btnShowfile")->isVisible());
    QCOMPARE(report->model()->rowCount(), 4);
    QCOMPARE(SelectedRows(report), (QList<int>{0, 2}));

    // The Rows flag covers every column. selectedRows() counts a row only when all its columns are
    // selected, so changing one cell would leave the row half selected.
    report->selectionModel()->select(report->model()->index(2, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    report->selectionModel()->select(report->model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(Find<QPushButton>("btnShowImage"), Qt::LeftButton);
    QVERIFY(icons->isVisible());
    // Rows 0 and 2 went over to the report, where 2 was dropped and 3 added, so 0 and 3 must come
    // back. A one-way copy would still show 0 and 2.
    QCOMPARE(SelectedRows(icons), (QList<int>{0, 3}));
  }

  void reportRowsAndSorting() {
    screen_->ShowFolderPath(dir_.path());
    screen_->ShowReportView();
    auto* report = Find<QTableView>("lvLocalList");
    QAbstractItemModel* m = report->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("파일명"));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QString("수정한 날짜"));
    QCOMPARE(report->columnWidth(0), 300);

    // First header click after start: descending; the next click on either list: ascending.
    report->horizontalHeader()->sectionClicked(1);
    QCOMPARE(m->index(0, 0).data().toString(), QString("a.JPG"));
    // 30000 / 1024 is 29.3, shown without its fraction.
    QCOMPARE(m->index(0, 1).data().toString(), QString("29KB"));
    QCOMPARE(m->index(3, 0).data().toString(), QString("xjpg"));
    // The direction flips with each click and is not kept per column: this first click on the name
    // column already sorts ascending.
    report->horizontalHeader()->sectionClicked(0);
    QCOMPARE(m->index(0, 0).data().toString(), QString("a.JPG"));
    QCOMPARE(m->index(1, 0).data().toString(), QString("b.jpg"));

    // The resolution is read from the header when the row is first shown.
    QCOMPARE(m->index(1, 2).data().toString(), QString("16x8"));
    QCOMPARE(QString::fromStdString(lists_.FolderPhotos[1]->ResolutionText), QString("16x8"));

    // Ctrl+A does nothing on a report list; it selects all in the focused icon list.
    report->setFocus();
    QTest::keyClick(report, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(SelectedRows(report).isEmpty());
    screen_->ShowIconView();
    auto* icons = Find<QListView>("lvLocal");
    icons->setFocus();
    QTest::keyClick(icons, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedRows(icons).size(), 4);
  }

  // The screen's keys work on the screen alone: F5 lists the folder again wherever the focus
  // is, Ctrl+A selects all in the focused icon list only.
  void keysReloadAndSelectAllInTheFocusedList() {
    screen_->ShowFolderPath(dir_.path());
    const std::size_t before = lists_.FolderPhotos.size();
    QSignalSpy status(screen_, &ExplorerScreen::statusTextChanged);
    // Written after the listing, so the count can rise from 4 to 5 only if F5 reads the disk
    // again.
    WriteJpeg(dir_.filePath("f.jpg"), 8, 8);
    auto* icons = Find<QListView>("lvLocal");
    auto* select = Find<QListView>("lvSelect");
    // The focus is put in the other list on purpose: F5 has to reach the screen from there.
    select->setFocus();
    QTest::keyClick(select, Qt::Key_F5);
    QCOMPARE(lists_.FolderPhotos.size(), before + 1);
    QVERIFY(status.last().at(0).toString().endsWith(QString("사진수는%1장").arg(before + 1)));
    // Only the file goes. The folder is not listed again, so f.jpg keeps its record and the counts
    // below stay at before + 1.
    QFile::remove(dir_.filePath("f.jpg"));

    icons->selectAll();
    screen_->AddToSelectBox();
    // With the folder's selection cleared, the next Ctrl+A shows which list it acts on: the
    // focused box gets all five rows and the folder list stays at none.
    icons->clearSelection();
    QTest::keyClick(select, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedRows(select).size(), static_cast<int>(before + 1));
    QVERIFY(SelectedRows(icons).isEmpty());
    icons->setFocus();
    QTest::keyClick(icons, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectedRows(icons).size(), static_cast<int>(before + 1));
  }

  void addingToTheSelectionBox() {
    screen_->ShowFolderPath(dir_.path());
    auto* icons = Find<QListView>("lvLocal");
    auto* select = Find<QListView>("lvSelect");

    // Nothing is selected yet, so the button adds nothing and one message is asked. Texts() joins
    // title and text with a bar.
    QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
    QCOMPARE(asker_.Texts(), std::vector<std::string>{"인화사진선택|선택된 사진이 없습니다."});

    icons->selectionModel()->select(icons->model()->index(1, 0), QItemSelectionModel::Select);
    icons->selectionModel()->select(icons->model()->index(3, 0), QItemSelectionModel::Select);
    QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
    QCOMPARE(select->model()->rowCount(), 2);
    // The box holds the same record as the folder list, not a copy: the two pointers are equal.
    QCOMPARE(lists_.SelectBox[0], lists_.FolderPhotos[1]);

    asker_.asked.clear();
    // Photos 1 and 3 are in the box already. Adding all four gives a single message for both
    // duplicates and still adds 0 and 2, so the box ends with 4 and not 6.
    icons->selectAll();
    QTest::mouseClick(Find<QPushButton>("btnAdd"), Qt::LeftButton);
    QCOMPARE(int(asker_.asked.size()), 1);
    QVERIFY(QString::fromStdString(asker_.Texts()[0]).contains("이미 선택된 사진이 존재합니다."));
    QCOMPARE(select->model()->rowCount(), 4);

    // Removing items 1 and 3 leaves the former 0 and 2, in the report view too.
    const PhotoList before = lists_.SelectBox;
    // Two rows that are not neighbours test the removal order. Once item 1 is out, the former item
    // 3 stands at place 2, so positions taken beforehand hold only if the removal allows for the
    // shift.
    select->selectionModel()->select(select->model()->index(1, 0), QItemSelectionModel::Select);
    select->selectionModel()->select(select->model()->index(3, 0), QItemSelectionModel::Select);
    QTest::mouseClick(Find<QPushButton>("btnDelete"), Qt::LeftButton);
    QCOMPARE(lists_.SelectBox, (PhotoList{before[0], before[2]}));
    screen_->ShowSelectReportView();
    QCOMPARE(Find<QTableView>("lvSelectList")->model()->rowCount(), 2);

    // Emptying asks first; the report view shows nothing afterwards.
    asker_.answers = {kResultCancel, kResultOk};
    screen_->EmptySelectBox();
    QCOMPARE(lists_.SelectBox.size(), std::size_t{2});
    screen_->EmptySelectBox();
    QVERIFY(lists_.SelectBox.empty());
    QCOMPARE(Find<QTableView>("lvSelectList")->model()->rowCount(), 0);
    QVERIFY(QString::fromStdString(asker_.Texts().back()).startsWith("인화사진 보관함비우기|"));
  }

  void dropsOnlyFromTheFolderList() {
    auto* select = Find<QListView>("lvSelect");
    QVERIFY(Find<QListView>("lvLocal")->dragEnabled());
    QVERIFY(Find<QTableView>("lvLocalList")->dragEnabled());
    QVERIFY(select->acceptDrops());
    QVERIFY(!select->dragEnabled());
    // A drag from elsewhere (another program, no source view here) is refused.
    QMimeData mime;
    // The format and the content look like a photo drag. What is missing is a source widget, as
    // the event is sent directly and not by a running drag.
    mime.setData(kPhotoDragMime, "0\n");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(select->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // The drop is sent although the enter was refused, so the drop handler has to refuse by
    // itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(select->viewport(), &drop);
    // Gives work that might have been put off to the event loop time to run. Without the wait, a
    // late addition to the box would go unseen.
    QTest::qWait(20);
    QVERIFY(lists_.SelectBox.empty());
    QVERIFY(asker_.asked.empty());
  }

  void unopenableFileIsReportedOnce() {
    // A folder of its own, so that deleting the photo leaves the shared one as the other tests
    // expect it.
    QTemporaryDir gone;
    WriteJpeg(gone.filePath("vanishing.jpg"), 8, 8);
    screen_->ShowFolderPath(gone.path());
    // The tree may settle on the new folder only after its model has caught up.
    QTRY_COMPARE(QDir(screen_->CurrentFolder()).canonicalPath(), QDir(gone.path()).canonicalPath());
    QTRY_COMPARE(Find<QListView>("lvLocal")->model()->rowCount(), 1);
    // The order matters: the photo has its record from the listing, and its file is gone before
    // the report first needs the resolution and the date.
    QVERIFY(QFile::remove(gone.filePath("vanishing.jpg")));
    screen_->ShowReportView();
    auto* report = Find<QTableView>("lvLocalList");
    report->viewport()->repaint();
    QTRY_COMPARE(int(asker_.asked.size()), 1);
    // Painting the row again does not report it a second time.
    report->viewport()->repaint();
    // Lets a second report, if one was put off, arrive before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(int(asker_.asked.size()), 1);
    QVERIFY(QString::fromStdString(asker_.Texts()[0]).contains("vanishing.jpg"));
    // Later rows show the name and size only: no made-up resolution or date.
    QCOMPARE(report->model()->index(0, 0).data().toString(), QString("vanishing.jpg"));
    QVERIFY(report->model()->index(0, 2).data().toString().isEmpty());
    QVERIFY(report->model()->index(0, 3).data().toString().isEmpty());
  }

  void unopenableFileInTheSelectionBoxIsReported() {
    QTemporaryDir gone;
    WriteJpeg(gone.filePath("vanishing.jpg"), 8, 8);
    screen_->ShowFolderPath(gone.path());
    Find<QListView>("lvLocal")->selectAll();
    screen_->AddToSelectBox();
    // Removed only after the photo is in the box, so the box's report view is the first to need
    // the file's header.
    QVERIFY(QFile::remove(gone.filePath("vanishing.jpg")));
    screen_->ShowSelectReportView();
    auto* report = Find<QTableView>("lvSelectList");
    report->viewport()->repaint();
    QTRY_COMPARE(int(asker_.asked.size()), 1);
    QVERIFY(QString::fromStdString(asker_.Texts()[0]).contains("vanishing.jpg"));
    QVERIFY(report->model()->index(0, 2).data().toString().isEmpty());
  }

  void foldersWithCp949NamesAreShownAndListed() {
    // Names from old Korean archives: CP949 bytes, not UTF-8; the files keep their bytes.
    QTemporaryDir top;
    // The paths below are joined as raw bytes, since a QString could not carry these folder names
    // unchanged to the file system.
    const QByteArray topBytes = QFile::encodeName(QDir(top.path()).canonicalPath());
    // Qt cannot remove names that are not UTF-8; the file system's own calls can.
    struct RemovedByBytes {
      std::string path;
      // A destructor does the removal, so it also happens when a failed check returns early. The
      // error_code overload keeps it from throwing. Being declared after top, it runs before top's
      // own clean-up.
      ~RemovedByBytes() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    } removed{topBytes.toStdString()};
    const QByteArray korean = topBytes + "/\xBB\xE7\xC1\xF8";  // "사진" in CP949
    // The byte FF starts no character in CP949 or in UTF-8, so this name cannot be decoded as a
    // whole and is shown with U+FFFD in that place.
    const QByteArray broken = topBytes + "/x\xFF";
    QCOMPARE(::mkdir(korean.constData(), 0755), 0);
    QCOMPARE(::mkdir(broken.constData(), 0755), 0);
    WriteJpeg(top.filePath("p.jpg"), 8, 8);
    // The JPEG is written under a plain name first, because Qt could not open a path with these
    // bytes. The system's rename then moves it into the Korean folder.
    QCOMPARE(::rename(QFile::encodeName(top.filePath("p.jpg")).constData(),
                      (korean + "/p.jpg").constData()),
             0);

    screen_->ShowFolderPath(top.path());
    auto* tree = Find<QTreeView>("stvLocal");
    const QModelIndex node = tree->currentIndex();
    QVERIFY(node.isValid());
    QAbstractItemModel* m = tree->model();
    QCOMPARE(m->rowCount(node), 2);
    QCOMPARE(m->index(0, 0, node).data().toString(), QString("x\uFFFD"));
    const QModelIndex folder = m->index(1, 0, node);
    QCOMPARE(folder.data().toString(), QString("사진"));

    tree->setCurrentIndex(folder);
    // Called directly after the tree's current folder changes, so that the checks need not wait
    // for the tree's own notice.
    screen_->ShowFolder();
    QCOMPARE(lists_.FolderPhotos.size(), std::size_t{1});
    // The record keeps the bytes of the disk name and not the decoded text, which is what lets the
    // file be opened later.
    QCOMPARE(QByteArray::fromStdString(lists_.FolderPhotos[0]->FullPath), korean + "/p.jpg");
    QCOMPARE(Find<QListView>("lvLocal")->model()->rowCount(), 1);
  }

  void reopenedFolderShowsNewAndGoneFolders() {
    QTemporaryDir top;
    for (const char* d : {"b", "d"}) QVERIFY(QDir(top.path()).mkdir(d));
    screen_->ShowFolderPath(top.path());
    auto* tree = Find<QTreeView>("stvLocal");
    // Persistent, because rows are added and removed while it is held. A plain index is not kept
    // up to date across such changes.
    const QPersistentModelIndex node = tree->currentIndex();
    QAbstractItemModel* m = tree->model();
    QCOMPARE(m->rowCount(node), 2);
    // Opening and closing first makes the later expand() a reopening, with children already known
    // to the model.
    tree->expand(node);
    tree->collapse(node);
    // The changes fall in three places: "a" before the known "b", "c" after it, and "d" gone from
    // the end. A model that only appended would give the wrong order.
    QVERIFY(QDir(top.path()).mkdir("a"));
    QVERIFY(QDir(top.path()).mkdir("c"));
    QVERIFY(QDir(top.path()).rmdir("d"));
    tree->expand(node);
    QStringList names;
    for (int r = 0; r < m->rowCount(node); ++r) names << m->index(r, 0, node).data().toString();
    QCOMPARE(names, (QStringList{"a", "b", "c"}));
    QCOMPARE(m->index(2, 0, node).parent(), QModelIndex(node));
  }

  // A folder made after the tree listed its parent (a folder handed over by the desktop):
  // the tree reads the parent again and shows it chosen, as the list shows its photos.
  void treeFollowsAFolderMadeAfterItWasListed() {
    // Makes the tree read dir_ before the new folders exist. They are two levels deep, so the tree
    // has to find "fresh" first and then "inner" under it.
    screen_->ShowFolderPath(dir_.path());
    const QString fresh = dir_.filePath(QStringLiteral("fresh/inner"));
    QVERIFY(QDir().mkpath(fresh));
    WriteJpeg(fresh + "/f.jpg", 8, 8);
    screen_->ShowFolderPath(fresh);
    QCOMPARE(screen_->CurrentFolder(), fresh);
    auto* tree = Find<QTreeView>("stvLocal");
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("inner"));
    QCOMPARE(tree->currentIndex().parent().data().toString(), QStringLiteral("fresh"));
    QCOMPARE(screen_->StatusText(), fresh + ", 사진수는1장");
    QVERIFY(QDir(dir_.filePath("fresh")).removeRecursively());
  }

  void doubleClickOpensTheFirstSelected() {
    screen_->ShowFolderPath(dir_.path());
    auto* icons = Find<QListView>("lvLocal");
    QSignalSpy opened(screen_, &ExplorerScreen::photoActivatedAt);
    // Row 2 is selected first and is also the one double-clicked, yet row 1 is opened: the lowest
    // selected row counts, not the order of selecting or the row under the mouse.
    icons->selectionModel()->select(icons->model()->index(2, 0), QItemSelectionModel::Select);
    icons->selectionModel()->select(icons->model()->index(1, 0), QItemSelectionModel::Select);
    emit icons->doubleClicked(icons->model()->index(2, 0));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toInt(), 1);
  }

  void keyboardWorksTheListsAndButtons() {
    screen_->ShowFolderPath(dir_.path());
    // Key presses go to QApplication::focusWidget(), which is set only while a window is active.
    screen_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen_));
    // Every bar button takes the keyboard; Tab goes through a bar, then the list below it.
    QStringList order;
    Find<QPushButton>("btnSelectAll")->setFocus(Qt::TabFocusReason);
    // Each round notes the focused control and then tabs on. The report lists are hidden at this
    // point, so they are absent from the expected order.
    for (int k = 0; k < 9; ++k) {
      order << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"btnSelectAll", "ImageButton1", "btnShowfile", "lvLocal", "btnAdd",
                                 "btnDelete", "btnShowFileSelect", "lvSelect", "stvLocal"}));
    for (const char* name : {"stvLocal", "lvLocal", "lvLocalList", "lvSelect", "lvSelectList"})
      QVERIFY2(!Find<QWidget>(name)->accessibleName().isEmpty(), name);

    // The list shows where the keyboard is at once: its first photo, nothing selected.
    auto* icons = Find<QListView>("lvLocal");
    // Focusing a widget that already has the focus sends no event. Clearing it first makes sure
    // the list sees the keyboard arrive.
    icons->clearFocus();
    icons->setFocus(Qt::TabFocusReason);
    QCOMPARE(icons->currentIndex().row(), 0);
    QVERIFY(!icons->selectionModel()->hasSelection());
    // Return opens the photo as a double click does: the current one, or the first selected.
    QSignalSpy opened(screen_, &ExplorerScreen::photoActivatedAt);
    QTest::keyClick(icons, Qt::Key_Return);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.last().first().toInt(), 0);
    // Selecting through the selection model leaves the current row at 0. Enter opening row 1
    // therefore shows that the first selected photo goes before the current one.
    icons->selectionModel()->select(icons->model()->index(2, 0),
                                    QItemSelectionModel::ClearAndSelect);
    icons->selectionModel()->select(icons->model()->index(1, 0), QItemSelectionModel::Select);
    QTest::keyClick(icons, Qt::Key_Enter);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.last().first().toInt(), 1);

    // "전체선택" is ticked only while every photo is selected; Space and Return press it.
    auto* all = Find<QPushButton>("btnSelectAll");
    // Two QIcons cannot be compared directly, so both are drawn at the same size and their pixels
    // are compared.
    auto picture = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
    const QImage ticked = picture(QIcon(":/icons/select_all.png"));
    const QImage empty = picture(QIcon(":/icons/select_empty.png"));
    // Guards the checks below: if neither icon could be loaded, both images would be null and
    // equal, and every comparison would pass.
    QVERIFY(ticked != empty);
    QCOMPARE(picture(all->icon()), empty);
    QTest::keyClick(all, Qt::Key_Space);
    QCOMPARE(icons->selectionModel()->selectedRows().size(), 4);
    QCOMPARE(picture(all->icon()), ticked);
    QTest::keyClick(Find<QPushButton>("ImageButton1"), Qt::Key_Return);
    QVERIFY(!icons->selectionModel()->hasSelection());
    QCOMPARE(picture(all->icon()), empty);
    QTest::keyClick(Find<QPushButton>("btnShowfile"), Qt::Key_Return);
    QVERIFY(Find<QTableView>("lvLocalList")->isVisible());
    QCOMPARE(picture(all->icon()), empty);

    // Delete in the selection box takes its selected photos out.
    screen_->SelectFolderRows({0});
    screen_->AddToSelectBox();
    QCOMPARE(lists_.SelectBox.size(), 1u);
    auto* box = Find<QListView>("lvSelect");
    box->selectionModel()->select(box->model()->index(0, 0), QItemSelectionModel::Select);
    QTest::keyClick(box, Qt::Key_Delete);
    QVERIFY(lists_.SelectBox.empty());
  }

  void paintsThumbnailCells() {
    PhotoItem r;
    r.FileName = "short.jpg";
    QImage red(100, 66, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture goes in before the flag is raised, as ThumbReady tells the delegate that
    // ThumbStream may be read.
    r.ThumbStream = BmpOf(red);
    r.ThumbReady.store(1);

    PhotoList list{&r};
    PhotoListModel model(&list, false);
    model.SetCount(1);
    QList<PhotoItem*> asked;
    // The delegate is tested without a screen. Its request callback only notes which records it
    // asked for.
    ThumbnailCellDelegate delegate([&](PhotoItem* p) { asked << p; });

    auto paint = [&](bool selected) {
      QImage canvas(kCellWidth, kCellHeight, QImage::Format_RGB32);
      // Black is none of the expected colours, so a spot the delegate failed to paint cannot pass
      // for the cell's background.
      canvas.fill(Qt::black);
      QPainter p(&canvas);
      QStyleOptionViewItem option;
      option.rect = QRect(0, 0, kCellWidth, kCellHeight);
      option.font = QApplication::font();
      if (selected) option.state |= QStyle::State_Selected;
      delegate.paint(&p, option, model.index(0));
      return canvas;
    };
    const QImage plain = paint(false);
    // The picture is 100 by 66, so (50, 33) from its top left corner is its middle, well away from
    // scaled or blended edges.
    const QPoint centre =
        CellPicturePos(QRect(0, 0, kCellWidth, kCellHeight), QSize(100, 66)) + QPoint(50, 33);
    QCOMPARE(QColor(plain.pixel(centre)), QColor(Qt::red));
    QCOMPARE(QColor(plain.pixel(kCellWidth / 2, 2)), QColor(99, 97, 100));
    QCOMPARE(QColor(plain.pixel(8, kCellHeight - 10)), QColor(99, 97, 100));
    const QImage chosen = paint(true);
    QCOMPARE(QColor(chosen.pixel(kCellWidth / 2, 2)), QColor(34, 139, 207));
    QCOMPARE(QColor(chosen.pixel(9, kCellHeight - 8)), QColor(226, 188, 10));  // the tick's corner
    // The keyboard's cell has a bright rim.
    QCOMPARE(QColor(plain.pixel(1, kCellHeight / 2)), QColor(99, 97, 100));
    QStyleOptionViewItem focused;
    focused.rect = QRect(0, 0, kCellWidth, kCellHeight);
    focused.font = QApplication::font();
    focused.state |= QStyle::State_HasFocus;
    QImage rim(kCellWidth, kCellHeight, QImage::Format_RGB32);
    rim.fill(Qt::black);
    {
      // The block ends the painter before the image is read below.
      QPainter p(&rim);
      delegate.paint(&p, focused, model.index(0));
    }
    const QColor edge = rim.pixelColor(1, kCellHeight / 2);
    // Bounds and not one exact colour, but narrow enough to tell the rim from both backgrounds:
    // (99, 97, 100) and (34, 139, 207) each fail on red.
    QVERIFY2(edge.red() > 200 && edge.green() > 160 && edge.blue() < 170, qPrintable(edge.name()));
    // So far the thumbnail was ready at each painting, so nothing may have been requested.
    QVERIFY(asked.isEmpty());

    r.ThumbReady.store(0);
    const QImage waiting = paint(false);
    QCOMPARE(QColor(waiting.pixel(centre)), QColor(99, 97, 100));
    QTRY_COMPARE(asked, QList<PhotoItem*>{&r});  // once the painting is over

    // Remade while no cell showed it (a save from the editor), at the same size: the cell
    // shows the new picture, not the one it decoded before.
    r.ThumbStream = BmpOf(red);
    r.ThumbReady.store(1);
    QCOMPARE(QColor(paint(false).pixel(centre)), QColor(Qt::red));
    QImage blue(100, 66, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The flag goes down and up again with no painting between, so the delegate never sees the
    // record unready. Both BMPs also have the same dimensions, so only a change of content gives
    // the old picture away.
    r.ThumbReady.store(0);
    r.ThumbStream = BmpOf(blue);
    r.ThumbReady.store(1);
    QCOMPARE(QColor(paint(false).pixel(centre)), QColor(Qt::blue));
  }

  // On a folder's first showing the loader makes the cells in sight top-left first, row by
  // row: its queue is newest first, so the painting hands them over last cell first.
  void cellsInSightAreMadeInReadingOrder() {
    QTemporaryDir many;
    QVERIFY(many.isValid());
    // The numbers are padded to two digits, p00 to p59, so that order by name is also order by
    // number.
    for (int k = 0; k < 60; ++k)
      WriteJpeg(many.filePath(QStringLiteral("p%1.jpg").arg(k, 2, 10, QChar('0'))), 8, 8);
    // The screen from init() only notes requests. This test needs one whose requests go to a real
    // loader.
    delete screen_;
    // With no worker running, nothing is taken from the queue, so it still holds each request when
    // it is compared.
    TLocalFunc loader(ExplorerMode, sizes_, [](int, std::int32_t, PhotoItem*) {});  // not started
    ExplorerContext ctx;
    ctx.lists = &lists_;
    ctx.sizes = &sizes_;
    ctx.asker = &asker_;
    ctx.requestThumbnail = [&loader](PhotoItem* r) { loader.RequestThumbnail(r); };
    ctx.startupDone = [] { return true; };
    ctx.closing = [] { return false; };
    screen_ = new ExplorerScreen(ctx);
    screen_->resize(1000, 700);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_));
    screen_->ShowFolderPath(many.path());
    auto* lv = Find<QListView>("lvLocal");
    QCOMPARE(lv->model()->rowCount(), 60);
    // The cells in sight, in reading order (rows are positions in the folder's photos).
    std::vector<std::pair<std::pair<int, int>, PhotoItem*>> inSight;
    for (int row = 0; row < 60; ++row) {
      const QRect cell = lv->visualRect(lv->model()->index(row, 0));
      // A cell that is only partly in view counts too, since it is painted and so asks for its
      // thumbnail.
      if (cell.intersects(lv->viewport()->rect()))
        inSight.push_back(
            {{cell.top(), cell.left()}, lists_.FolderPhotos[static_cast<std::size_t>(row)]});
    }
    // Keeps the test meaningful: there must be several cells to put in order, and some out of
    // sight that must not be requested.
    QVERIFY(inSight.size() > 5 && inSight.size() < 60);
    // Sorts by top edge and then by left edge, which is reading order: row by row, from left to
    // right.
    std::sort(inSight.begin(), inSight.end());
    std::vector<PhotoItem*> expected;
    for (const auto& cell : inSight) expected.push_back(cell.second);
    // Waits because the requests are passed on after the painting. The snapshot has to match in
    // content and in order.
    QTRY_COMPARE(loader.QueueSnapshot(), expected);
    // The screen's callback refers to the local loader, so the screen must go before the loader
    // does at the end of this function. cleanup() would be too late.
    delete screen_;
    screen_ = nullptr;
  }

  void shortensLongNames() {
    auto width = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    const CellName kept = ShortenCellName("IMG_1.jpg", 91, width);
    QCOMPARE(kept.text, QString("IMG_1.jpg"));
    // Nine characters of 7 pixels make 63, which fits into 91, so the name stays whole.
    QCOMPARE(kept.measured, 63);
    const CellName cut = ShortenCellName("a_very_long_photo_name.jpg", 91, width);
    QCOMPARE(cut.text, QString("a_very_long_p.."));
    // The measured width leaves out the two dots: the 13 characters kept make 13 * 7 = 91, the
    // full limit, while the text with its dots would be 105.
    QCOMPARE(cut.measured, 91);
    // The name is centred by what was measured and moved 3 to the right: 10 + 15 + 3 = 28.
    QCOMPARE(CellNameLeft(10, 121, cut.measured), 10 + (121 - 91) / 2 + 3);
    QCOMPARE(CellNameTop(20, 104), 20 + 104 - 13);
  }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestExplorerScreen)
#include "test_explorer_screen.moc"
