// The folder tree's places while volumes come and go: the mount table and the GVfs folder are
// files of the test, changed while the explorer shows a card's photos.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "client/library/ui/explorer_screen.h"
#include "client/library/ui/place_icons.h"
#include "support/scripted_asker.h"

using namespace brimvale;

namespace {

// Rows in the form of /proc/self/mountinfo: mount ID, parent ID, device, root, mount point,
// options, then type and source after the dash. Of these three, only the "/" row shows up as a
// place in the tests.
const char* const kSystemMounts =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "26 22 0:24 / /run rw,nosuid shared:13 - tmpfs tmpfs rw\n";

// A failed QVERIFY returns from this helper only; the calling slot runs on, though the test is
// already marked failed.
void WriteJpeg(const QString& path) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(QColor(40, 120, 200));
  QVERIFY(img.save(path, "JPG"));
}

// Looks for the sign in the rendered pixels. The test photos are filled with (40, 120, 200), whose
// red of 40 is far below 180, so a photo alone can't match.
bool HasMissingSign(QWidget* view) {
  const QImage shot = view->grab().toImage();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 110 && c.blue() < 100) return true;
    }
  return false;
}

}  // namespace

// Each test gets a new screen over one folder tree that lasts for the whole run. The card's files
// stay on disk throughout: taking the card out means only that its row leaves the mount table.
class TestExplorerPlaces : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  PhotoLists lists_;
  SizeTable sizes_;
  brimvale::testing::ScriptedAsker asker_;
  // Owned here without a parent: init() creates it and cleanup() deletes it.
  ExplorerScreen* screen_ = nullptr;
  QString card_;  // the card's mount point
  QStringList status_;

  QString Path(const QString& rel) const { return dir_.filePath(rel); }

  // Written in place, as the kernel's table changes under its open file.
  void WriteMounts(bool withCard) {
    QFile f(Path("mountinfo"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = kSystemMounts;
    // The card's row hangs below mount 26, the /run row. The path goes in as it is, while
    // mountinfo writes a space as \040, so card_ must not contain one.
    if (withCard)
      text += "40 26 179:1 / " + QFile::encodeName(card_) +
              " rw,nosuid shared:400 - vfat /dev/mmcblk0p1 rw\n";
    f.write(text);
  }

  // Reads top-level rows only, in tree order, so the comparisons check the places' order as well
  // as their names.
  QStringList TopLabels() const {
    QAbstractItemModel* m = screen_->findChild<QTreeView*>("stvLocal")->model();
    QStringList labels;
    for (int r = 0; r < m->rowCount(); ++r) labels << m->index(r, 0).data().toString();
    return labels;
  }

 private slots:
  // Both camera folders exist, but only 101CANON holds photos; it is the one the card offer is
  // expected to open.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* d : {"home/Pictures", "media/kim", "gvfs"}) QVERIFY(QDir().mkpath(Path(d)));
    card_ = Path("media/kim/EOS_DIGITAL");
    QVERIFY(QDir().mkpath(card_ + "/DCIM/100CANON"));
    QVERIFY(QDir().mkpath(card_ + "/DCIM/101CANON"));
    WriteJpeg(card_ + "/DCIM/101CANON/IMG_0001.JPG");
    WriteJpeg(card_ + "/DCIM/101CANON/IMG_0002.JPG");
  }

  // Runs before each test, when no screen is alive. The table is reset before the screen is built,
  // because an earlier test may have ended with the card in.
  void init() {
    lists_.ReleaseAll();
    status_.clear();
    WriteMounts(false);
    ExplorerContext ctx;
    ctx.lists = &lists_;
    ctx.sizes = &sizes_;
    ctx.asker = &asker_;
    // Thumbnail requests are dropped; no loader runs in these tests.
    ctx.requestThumbnail = [](PhotoItem*) {};
    ctx.startupDone = [] { return true; };
    ctx.closing = [] { return false; };
    // The watched paths all lie in the test's folder, so cards or phones attached to the real
    // machine don't alter the expected labels.
    PlaceWatchSetup places;
    places.mountTable = QFile::encodeName(Path("mountinfo")).toStdString();
    places.sources.home = QFile::encodeName(Path("home")).toStdString();
    places.sources.pictures = QFile::encodeName(Path("home/Pictures")).toStdString();
    places.sources.mediaFolders = {QFile::encodeName(Path("media/kim")).toStdString()};
    places.sources.gvfsFolder = QFile::encodeName(Path("gvfs")).toStdString();
    ctx.places = places;
    screen_ = new ExplorerScreen(ctx);
    // Connected after construction, so status_ holds only texts sent from here on.
    connect(screen_, &ExplorerScreen::statusTextChanged, this,
            [this](const QString& text) { status_ << text; });
    screen_->resize(1000, 700);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_));
  }

  void cleanup() {
    delete screen_;
    screen_ = nullptr;
  }

  void rootsArePlacesWithTheirIcons() {
    QCOMPARE(TopLabels(), (QStringList{"홈 폴더", "Pictures", "/"}));
    // The tree opens on the pictures folder, a place of its own.
    auto* tree = screen_->findChild<QTreeView*>("stvLocal");
    QCOMPARE(tree->currentIndex().data().toString(), QString("Pictures"));
    QVERIFY(!tree->currentIndex().parent().isValid());
    // A folder deep below home is reached through its nearest place.
    screen_->ShowFolderPath(card_ + "/DCIM");
    // Climbs to the top-level row. The card has no row in the table now, so its folder belongs to
    // "/" although it exists on disk.
    QModelIndex top = tree->currentIndex();
    while (top.parent().isValid()) top = top.parent();
    QCOMPARE(top.data().toString(), QString("/"));
    for (PlaceKind kind : {PlaceKind::Home, PlaceKind::Card, PlaceKind::Phone, PlaceKind::Root})
      QVERIFY(!PlaceIcon(kind).isNull());
  }

  void cardComesAndGoesWhileItsPhotosShow() {
    QSignalSpy offered(screen_, &ExplorerScreen::cardOfferChanged);
    WriteMounts(true);
    QTRY_COMPARE(TopLabels(), (QStringList{"홈 폴더", "Pictures", "EOS_DIGITAL", "/"}));
    QTRY_COMPARE(offered.count(), 1);
    QCOMPARE(offered.last().first().toBool(), true);

    // Taking the offer goes to the camera's newest folder, below the card's node.
    auto* tree = screen_->findChild<QTreeView*>("stvLocal");
    auto* icons = screen_->findChild<QListView*>("lvLocal");
    screen_->TakeCardOffer();
    QCOMPARE(offered.last().first().toBool(), false);
    QCOMPARE(screen_->CurrentFolder(), card_ + "/DCIM/101CANON");
    QCOMPARE(tree->currentIndex().data().toString(), QString("101CANON"));
    // Two levels up from 101CANON: DCIM, then the card's own node.
    QCOMPARE(tree->currentIndex().parent().parent().data().toString(), QString("EOS_DIGITAL"));
    QCOMPARE(icons->model()->rowCount(), 2);
    screen_->SelectFolderRows({0});
    screen_->AddToSelectBox();
    QCOMPARE(lists_.SelectBox.size(), std::size_t{1});
    auto* select = screen_->findChild<QListView*>("lvSelect");
    // Checked before the removal, so that red found later can only come from the missing mark.
    QVERIFY(!HasMissingSign(select->viewport()));

    // The card is taken out: the list empties with a notice, the photo stays, marked.
    WriteMounts(false);
    QTRY_COMPARE(TopLabels(), (QStringList{"홈 폴더", "Pictures", "/"}));
    // Checked without waiting: the list must already be empty when the card's node has gone from
    // the tree.
    QVERIFY(lists_.FolderPhotos.empty());
    QCOMPARE(icons->model()->rowCount(), 0);
    QVERIFY(screen_->CurrentFolder().isEmpty());
    QVERIFY(!tree->currentIndex().isValid());
    QCOMPARE(status_.last(), QString("장치가 분리되었습니다: EOS_DIGITAL"));
    QCOMPARE(lists_.SelectBox.size(), std::size_t{1});
    QVERIFY(lists_.SelectBox[0]->Missing);
    // The flag is set at once, but the view may repaint later, hence the wait.
    QTRY_VERIFY(HasMissingSign(select->viewport()));

    // It comes back: so does the photo, and the offer.
    WriteMounts(true);
    QTRY_VERIFY(!lists_.SelectBox[0]->Missing);
    QTRY_COMPARE(offered.last().first().toBool(), true);
    QTRY_VERIFY(!HasMissingSign(select->viewport()));
  }

  void aVolumeThatGoesElsewhereLeavesTheListAlone() {
    WriteMounts(true);
    QTRY_COMPARE(TopLabels().size(), 4);
    screen_->ShowFolderPath(Path("home/Pictures"));
    // Counted after the move to Pictures, so that texts from the move itself don't hide or imitate
    // a removal notice.
    const int shownBefore = status_.size();
    WriteMounts(false);
    QTRY_COMPARE(TopLabels().size(), 3);
    QCOMPARE(screen_->CurrentFolder(), Path("home/Pictures"));
    QCOMPARE(screen_->findChild<QTreeView*>("stvLocal")->currentIndex().data().toString(),
             QString("Pictures"));
    QCOMPARE(status_.size(), shownBefore);
  }

  void phoneThroughGvfsComesAndGoes() {
    QSignalSpy offered(screen_, &ExplorerScreen::cardOfferChanged);
    // Made beside the folder and moved in at once, as GVfs shows a mount whole.
    const QString made = Path("phone");
    // The mount table stays untouched here; the phone appears through its folder alone. Its label
    // comes from the part after "host=", with the underscore shown as a space.
    QVERIFY(QDir().mkpath(made + "/Internal storage/DCIM/Camera"));
    QVERIFY(QDir().rename(made, Path("gvfs/mtp:host=Galaxy_S23")));
    QTRY_COMPARE(TopLabels(), (QStringList{"홈 폴더", "Pictures", "Galaxy S23", "/"}));
    QTRY_COMPARE(offered.count(), 1);
    screen_->TakeCardOffer();
    QCOMPARE(screen_->CurrentFolder(),
             Path("gvfs/mtp:host=Galaxy_S23/Internal storage/DCIM/Camera"));
    // Unlike the card, the phone's folder is really deleted, which also leaves the gvfs folder
    // empty again.
    QVERIFY(QDir(Path("gvfs/mtp:host=Galaxy_S23")).removeRecursively());
    QTRY_COMPARE(TopLabels(), (QStringList{"홈 폴더", "Pictures", "/"}));
    QVERIFY(screen_->CurrentFolder().isEmpty());
  }
};

QTEST_MAIN(TestExplorerPlaces)
#include "test_explorer_places.moc"
