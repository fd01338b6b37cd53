// The editor screen driven offscreen: opening a folder's photo, the strip, adjustment and
// stamp buttons, saving with the backup, the navigator following the zoom, Delete.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <memory>

#include "client/editor/gui/qt_image_codec.h"
#include "client/editor/photo_file.h"
#include "client/editor/ui/editor_screen.h"
#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/navigator_view.h"
#include "client/imaging/jpeg_codec.h"
#include "client/library/thumbnail.h"
#include "client/metadata/exif.h"
#include "client/service/size_info.h"
#include "editor/editor_fixture.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

using namespace brimvale;

namespace {

Image Pattern(int w, int h) {
  Image im;
  im.Reset(w, h, PixelFormat::kRgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = im.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      p[2] = static_cast<std::uint8_t>(((x / 20 + y / 20) & 1) ? 180 : 60);
    }
  return im;
}

}  // namespace

class TestEditorScreen : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<PhotoItem>> items_;
  PhotoList list_;
  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
  testing::ScriptedAsker asker_;
  std::unique_ptr<EditorScreen> screen_;
  int chooserOpened_ = 0;

  void AddPhoto(const QString& source, const QString& name) {
    const QString path = dir_.filePath(name);
    if (source.isEmpty()) {
      QVERIFY(SaveJpegFile(path.toStdString(), Pattern(640, 480), 90));
    } else {
      QVERIFY(QFile::copy(source, path));
      // The shared photos are read-only; a user's photo here is not.
      QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner));
    }
    auto r = std::make_unique<PhotoItem>();
    r->FileName = name.toStdString();
    r->FolderPath = dir_.path().toStdString() + "/";
    r->FullPath = path.toStdString();
    QVERIFY(ThumbnailMaker().Make(r->FullPath, *r, sizes_));
    r->ThumbReady = 1;
    list_.push_back(r.get());
    items_.push_back(std::move(r));
  }

  template <typename T>
  T* Find(const char* name) {
    T* w = screen_->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
  }

  // Saves a picture of the screen when asked to (for looking at it, not for checking).
  void Shot(const char* name) {
    if (!qEnvironmentVariableIsSet("BRIMVALE_EDITOR_SCREENSHOT_DIR")) return;
    QApplication::processEvents();
    screen_->grab().save(qEnvironmentVariable("BRIMVALE_EDITOR_SCREENSHOT_DIR") + "/" + name);
  }

  Image FileAsEditorOpensIt(int k) {
    Image im;
    if (!LoadEditorImage(list_[static_cast<std::size_t>(k)]->FullPath, im)) qFatal("no photo");
    ConvertToRgb(im);
    return im;
  }

  // The saves before took the thumbnails back for the loader to make again (there is none
  // here): the strip shows them once they are remade.
  void StripPicturesReady() {
    for (PhotoItem* r : list_) {
      if (r->IsThumbReady()) continue;
      QVERIFY(ThumbnailMaker().Make(r->FullPath, *r, sizes_));
      r->ThumbReady = 1;
    }
  }

  // Photos are read off the window thread: the editor shows one once it has been read.
  bool Opened() {
    return QTest::qWaitFor([this] { return !screen_->Workflow().Decoding(); }, 20000);
  }

  void Wheel(int delta) {
    QWidget* vp = screen_->View()->viewport();
    const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
    QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    const auto shared = testing::SharedPhotosDir();
    const QString real =
        shared.empty() ? QString() : QString::fromStdString((shared / "real").string());
    AddPhoto(QString(), "IMG_0001.JPG");
    AddPhoto(real.isEmpty() ? QString() : real + "/35-empty.jpg", "IMG_0002.JPG");
    AddPhoto(QString(), "IMG_0003.JPG");
    EditorContext ctx;
    ctx.asker = &asker_;
    ctx.remakeThumbnail = [this](PhotoItem& r) { ThumbnailMaker().Make(r.FullPath, r, sizes_); };
    ctx.chooseSignatureFile = [this] {
      ++chooserOpened_;
      return QString();
    };
    screen_ = std::make_unique<EditorScreen>(ctx);
    screen_->resize(1180, 760);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
  }

  void opensAtTheFirstPhotoWithAnEmptyLeftStrip() {
    screen_->OpenFolderAt(&list_, 0);
    QVERIFY(Opened());
    QVERIFY(!Find<QPushButton>("btnEdit1")->isEnabled());
    QVERIFY(Find<QPushButton>("btnEdit2")->isEnabled());
    QVERIFY(Find<QLabel>("imgEdit1")->pixmap().isNull());
    QVERIFY(Find<QLabel>("imgEdit2")->pixmap().isNull());
    QVERIFY(!Find<QLabel>("imgEdit3")->pixmap().isNull());
    QVERIFY(!Find<QLabel>("imgEdit4")->pixmap().isNull());
    QCOMPARE(screen_->Session().Photo().width, 640);
    Find<QPushButton>("btnPre")->click();
    QVERIFY(!screen_->Workflow().Decoding());  // nothing before the first photo
    QCOMPARE(screen_->Workflow().EditorIndex, 0);
    QVERIFY(asker_.asked.empty());
  }

  void steppingAfterATurnAsksAndSavesWithTheBackup() {
    QSignalSpy saved(screen_.get(), &EditorScreen::photoSaved);
    Find<QPushButton>("ImageButton2")->click();
    QCOMPARE(screen_->Session().Photo().width, 480);
    asker_.answers = {kResultOk};
    Find<QPushButton>("btnNextEdit")->click();
    QVERIFY(Opened());
    QCOMPARE(asker_.asked.back().text, std::string("편집내용을 저장하시겠습니까?"));
    QCOMPARE(screen_->Workflow().EditorIndex, 1);
    QCOMPARE(saved.count(), 1);
    QVERIFY(QFile::exists(dir_.filePath("ORIGIN/IMG_0001_bak.JPG")));
    Image back;
    QVERIFY(DecodeJpegFile(dir_.filePath("IMG_0001.JPG").toStdString(), 0, 0, back));
    QCOMPARE(back.width, 480);
  }

  void zoomingInShowsTheNavigatorAndBackHidesIt() {
    QVERIFY(!screen_->Navigator()->isVisible());
    Wheel(120);
    QVERIFY(screen_->View()->Zoom() > screen_->FitZoom());
    QVERIFY(screen_->Navigator()->isVisible());
    Wheel(-120);
    QVERIFY(!screen_->Navigator()->isVisible());
  }

  void captionsAreObjectsUntilSavedAndDeleteRemovesTheSelected() {
    Find<QPushButton>("btnEdit2")->click();
    Find<QLineEdit>("edtText")->setText(QStringLiteral("제주 여행"));
    Find<QPushButton>("ImageButton22")->click();
    Find<QPushButton>("ImageButton22")->click();
    QCOMPARE(screen_->Session().Objects().size(), size_t(2));
    QVERIFY(screen_->Session().EditorModified);
    for (QGraphicsItem* item : screen_->View()->scene()->items())
      if (item->flags() & QGraphicsItem::ItemIsSelectable) item->setSelected(true);
    screen_->View()->setFocus();
    QTest::keyClick(screen_->View(), Qt::Key_Delete);
    QVERIFY(screen_->Session().Objects().empty());
  }

  void dateStampKeepsTheCaptureDateThroughTheSave() {
    if (testing::SharedPhotosDir().empty()) QSKIP("no shared photos");
    Find<QPushButton>("btnEdit3")->click();
    Find<QPushButton>("ImageButton31")->click();
    QCOMPARE(screen_->Session().Objects().size(), size_t(1));
    QCOMPARE(screen_->Session().Objects()[0].text, std::string("2005.07.19"));
    QCOMPARE(screen_->Session().Objects()[0].font.size, 2164 / 40);
    screen_->Session().Brighter();
    Shot("editor_date.png");
    Find<QPushButton>("btnEdit1")->click();
    Find<QPushButton>("ImageButton11")->click();
    Find<QCheckBox>("rbRedEye")->setChecked(true);
    screen_->Session().SetSelection(PixelRect{1300, 1050, 500, 300});
    emit screen_->View()->imageSelectionChanged();
    Shot("editor_adjust.png");
    Find<QCheckBox>("rbRedEye")->setChecked(false);
    asker_.answers = {kResultOk};
    Find<QPushButton>("btnSave")->click();
    QVERIFY(Opened());
    TExif exif;
    QVERIFY(exif.LoadExif(dir_.filePath("IMG_0002.JPG").toStdString()));
    QCOMPARE(exif.DateTimeOriginal, std::string("2005:07:19 18:25:29"));
    QVERIFY(!screen_->Session().EditorModified);
  }

  void signatureAsksForAFileThenBecomesALayer() {
    const QString sig = dir_.filePath("sig.bmp");
    QImage s(60, 20, QImage::Format_RGB32);
    s.fill(Qt::red);
    QVERIFY(s.save(sig));
    Find<QPushButton>("btnEdit2")->click();
    Find<QLineEdit>("edtSelPhoto")->clear();
    screen_->AttachSignature();  // no file yet: the chooser would open; nothing attached
    QCOMPARE(screen_->Session().LayerCount(), 1);
    QCOMPARE(chooserOpened_, 1);
    Find<QLineEdit>("edtSelPhoto")->setText(sig);
    screen_->AttachSignature();
    QCOMPARE(screen_->Session().LayerCount(), 2);
    Find<QLineEdit>("edtText")->setText(QStringLiteral("우리 가족 제주 여행"));
    Find<QPushButton>("ImageButton22")->click();
    Shot("editor_caption.png");
    asker_.answers = {kResultCancel};
    Find<QPushButton>("btnPre")->click();  // Cancel drops the signature, then steps
    QVERIFY(Opened());
    QCOMPARE(screen_->Workflow().EditorIndex, 0);
  }

  // A batch stamp goes one photo per turn of the event loop: the call returns at once and
  // the window's timers run between two photos.
  void captionAllLeavesTheWindowAnsweringBetweenPhotos() {
    screen_->Session().EditorModified = false;  // no photo is skipped
    Find<QLineEdit>("edtText")->setText(QStringLiteral("여행"));
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start();
    std::vector<int> ticksAtSave;
    const QMetaObject::Connection counting =
        connect(screen_.get(), &EditorScreen::photoSaved, this,
                [&](PhotoItem*) { ticksAtSave.push_back(ticks); });
    asker_.answers = {kResultOk};
    screen_->CaptionAll();
    QVERIFY(ticksAtSave.empty());
    QTRY_COMPARE_WITH_TIMEOUT(ticksAtSave.size(), list_.size(), 30000);
    disconnect(counting);
    for (std::size_t i = 1; i < ticksAtSave.size(); ++i)
      QVERIFY2(ticksAtSave[i] > ticksAtSave[i - 1], "no turn of the event loop between photos");
    QCOMPARE(
        asker_.asked.back().text,
        std::string("폴더에 모든 이미지에 적용하시겠습니까? 전체적용은 적용시 바로 저장됩니다."));
    QCOMPARE(asker_.asked.back().buttons, MessageButtons::OkCancelDefaultCancel);
    // The open photo had no unsaved change: it is reloaded as the batch ends, with the stamp.
    QTRY_VERIFY_WITH_TIMEOUT(
        testing::SamePixels(screen_->Session().Photo(), FileAsEditorOpensIt(0)), 30000);
    QVERIFY(!screen_->Session().EditorModified);
  }

  // Edits made after the batch began are kept, and the user learns that saving them writes
  // over the stamp the batch put into the file.
  void aBatchUnderFreshEditsKeepsThemAndSaysSo() {
    screen_->OpenFolderAt(&list_, 0);
    QVERIFY(Opened());
    asker_.answers = {kResultOk};
    screen_->CaptionAll();
    screen_->Session().Brighter();  // before the batch reaches the open photo
    const Image edited = screen_->Session().Photo();
    QTRY_COMPARE_WITH_TIMEOUT(asker_.asked.back().text, std::string(kTextStampUnderEdits), 30000);
    QVERIFY(screen_->Session().EditorModified);
    QVERIFY(testing::SamePixels(screen_->Session().Photo(), edited));
  }

  // The photo with unsaved edits is left out of a batch, and the user is told which and why.
  void aBatchSaysWhichPhotoItLeftOut() {
    screen_->OpenFolderAt(&list_, 1);
    QVERIFY(Opened());
    screen_->Session().Brighter();
    Find<QLineEdit>("edtText")->setText(QStringLiteral("여행"));
    asker_.answers = {kResultOk};
    screen_->CaptionAll();
    const std::string told =
        "다음 사진에는 적용하지 않았습니다.\n" + list_[1]->FileName + ": " + kLeftOutUnderEdits;
    QTRY_COMPARE_WITH_TIMEOUT(asker_.asked.back().text, told, 30000);
    QVERIFY(screen_->Session().EditorModified);
  }

  // After a turn the picture is fitted again (whole, not clipped), the status line tells the
  // size the save would write, and a date stamp added next lies in view where it will be
  // burnt in. A zoom the user chose is kept.
  void aTurnFitsThePictureAgainAndTheStampShows() {
    QSignalSpy status(screen_.get(), &EditorScreen::statusTextChanged);
    screen_->OpenFolderAt(&list_, 2);
    QVERIFY(Opened());
    const int w = screen_->Session().Photo().width, h = screen_->Session().Photo().height;
    QVERIFY(w > h);
    Find<QPushButton>("ImageButton3")->click();  // a quarter turn clockwise
    QCOMPARE(screen_->Session().Photo().width, h);
    QCOMPARE(screen_->View()->VisiblePhotoRect().toAlignedRect(), QRect(0, 0, h, w));
    QCOMPARE(screen_->View()->Zoom(), screen_->FitZoom());
    QVERIFY(!status.isEmpty());
    QVERIFY2(status.last().at(0).toString().contains(QStringLiteral("    %1x%2    ").arg(h).arg(w)),
             qPrintable(status.last().at(0).toString()));

    Find<QPushButton>("btnEdit3")->click();
    Find<QRadioButton>("rbSelect")->click();
    Find<QPushButton>("ImageButton31")->click();
    QCOMPARE(screen_->Session().Objects().size(), size_t(1));
    const TextBox box = screen_->Session().Objects()[0].box;
    const QRectF stamp(box.left, box.top, box.width, box.height);
    QVERIFY(screen_->View()->VisiblePhotoRect().contains(stamp));
    for (QGraphicsItem* item : screen_->View()->scene()->items())
      if (item->flags() & QGraphicsItem::ItemIsSelectable)
        QVERIFY(stamp.contains(item->sceneBoundingRect().center()));
    Shot("editor_after_turn.png");

    Wheel(120);
    Wheel(120);
    const double chosen = screen_->View()->Zoom();
    Find<QPushButton>("btnEdit1")->click();
    Find<QPushButton>("ImageButton3")->click();
    QCOMPARE(screen_->View()->Zoom(), chosen);
    QVERIFY(screen_->FitZoom() < chosen);
    QVERIFY(screen_->Navigator()->isVisible());
    screen_->Session().UndoImage();  // the undo turns back: the size changes again
    QVERIFY(status.last().at(0).toString().contains(QStringLiteral("%1x%2").arg(h).arg(w)));
  }

  // A save that cannot write (the photo is marked read-only) keeps the user in the editor
  // with the edits; once the photo may be written, leaving saves and goes.
  void leavingAfterAFailedSaveStaysWithTheEdits() {
    QSignalSpy left(screen_.get(), &EditorScreen::leftEditor);
    screen_->OpenFolderAt(&list_, 1);
    QVERIFY(Opened());
    Find<QPushButton>("ImageButton5")->click();
    const Image mirrored = screen_->Session().Photo();
    const QString path = dir_.filePath("IMG_0002.JPG");
    const auto perms = QFile::permissions(path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    asker_.answers = {kResultOk};
    QVERIFY(!screen_->LeaveEditor());
    QCOMPARE(left.count(), 0);
    QVERIFY(asker_.asked.back().text.find("읽기 전용") != std::string::npos);
    QVERIFY(screen_->Session().EditorModified);
    QVERIFY(testing::SamePixels(screen_->Session().Photo(), mirrored));
    QVERIFY(QFile::setPermissions(path, perms));
    asker_.answers = {kResultOk};
    QVERIFY(screen_->LeaveEditor());
    QCOMPARE(left.count(), 1);
    QVERIFY(Opened());
    QVERIFY(testing::SamePixels(screen_->Session().Photo(), FileAsEditorOpensIt(1)));
  }

  // A double click in the strip (the gesture the folder list teaches) opens the photo that
  // was under the pointer, not one further on once the strip has moved.
  void doubleClickInTheStripOpensThePhotoUnderThePointer() {
    StripPicturesReady();
    screen_->Session().EditorModified = false;
    screen_->OpenFolderAt(&list_, 0);
    QVERIFY(Opened());
    QLabel* next = Find<QLabel>("imgEdit4");
    QWindow* window = screen_->windowHandle();
    const QPoint at = next->mapTo(screen_.get(), next->rect().center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    QVERIFY(Opened());
    QCOMPARE(screen_->Workflow().EditorIndex, 1);
    // A single click later opens what that cell shows by then.
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QVERIFY(Opened());
    QCOMPARE(screen_->Workflow().EditorIndex, 2);
  }

  // Reading a photo leaves the window answering: the read runs on another thread, the input
  // meant for the photo still showing is held, the wait picture comes when the read is not
  // quick, and the strip waits for the photo.
  void aPhotoIsReadOffTheWindowThread() {
    // A photo for the codec (a GIF), held until the test lets go.
    const QString slow = dir_.filePath("slow.gif");
    {
      QFile gif(slow);
      QVERIFY(gif.open(QIODevice::WriteOnly));
      const char kOnePixel[] =
          "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x00\x00\x00"
          "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
      gif.write(kOnePixel, sizeof kOnePixel - 1);
    }
    PhotoItem held;
    held.FileName = "slow.gif";
    held.FolderPath = dir_.path().toStdString() + "/";
    held.FullPath = slow.toStdString();
    const PhotoList photos{list_[0], &held};
    StripPicturesReady();

    QSemaphore gate;
    std::atomic<bool> readOnWindowThread{true};
    int blocked = 0, shown = 0, hidden = 0;
    EditorContext ctx;
    ctx.asker = &asker_;
    ctx.blockInput = [&blocked] { ++blocked; };
    ctx.showBusy = [&shown] { ++shown; };
    ctx.hideBusy = [&hidden] { ++hidden; };
    ctx.codec.load = [&](const std::string& path, Image& out) {
      readOnWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      return gate.tryAcquire(1, 10000) && QtImageCodec().load(path, out);
    };
    EditorScreen screen(ctx);
    screen.resize(900, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    screen.OpenFolderAt(&photos, 1);
    QVERIFY(screen.Workflow().Decoding());
    QCOMPARE(blocked, 1);
    QTRY_COMPARE(shown, 1);  // the window's timers run while the photo is read
    QVERIFY(!screen.Workflow().StepPrevious());
    QCOMPARE(screen.Workflow().EditorIndex, 1);
    QCOMPARE(hidden, 0);
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.Workflow().Decoding(), 20000);
    QVERIFY(!readOnWindowThread);
    QCOMPARE(screen.Session().Photo().width, 1);
    QCOMPARE(hidden, 1);
    // The strip follows the photo: the one before it beside it.
    QVERIFY(!screen.findChild<QLabel*>(QStringLiteral("imgEdit2"))->pixmap().isNull());
  }

  void cleanupTestCase() { screen_.reset(); }
};

QTEST_MAIN(TestEditorScreen)
#include "test_editor_screen.moc"
