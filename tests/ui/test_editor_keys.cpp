// The editor worked by the keyboard alone: Tab reaches every control in the order they are
// laid out, Space works the focused one, and the keys people know save, undo, zoom, leave a
// panel, move a text object and step to the next photo.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "client/editor/ui/editor_screen.h"
#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/navigator_view.h"
#include "client/imaging/jpeg_codec.h"
#include "client/library/thumbnail.h"
#include "client/service/size_info.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

using namespace brimvale;

class TestEditorKeys : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<PhotoItem>> items_;
  PhotoList list_;
  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
  testing::ScriptedAsker asker_;
  std::unique_ptr<EditorScreen> screen_;

  QWidget* Focused() const { return QApplication::focusWidget(); }
  QString FocusedName() const { return Focused() ? Focused()->objectName() : QString(); }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY(Focused());
    QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
  }

  // Tabs on until the named control has the keyboard; every stop is recorded.
  bool TabTo(const QString& name, QStringList* stops = nullptr) {
    for (int i = 0; i < 80; ++i) {
      if (FocusedName() == name) return true;
      QTest::keyClick(Focused(), Qt::Key_Tab);
      if (stops) *stops << FocusedName();
    }
    return false;
  }

  void Open(int k) {
    screen_->OpenFolderAt(&list_, k);
    QTRY_VERIFY(!screen_->Session().Photo().Empty());
    QTRY_COMPARE(screen_->Workflow().EditorIndex, k);
    Settled();
  }

  // The photo is read off the window thread; keys meant for it wait until it is in.
  void Settled() { QTRY_VERIFY_WITH_TIMEOUT(!screen_->Workflow().Decoding(), 20000); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* name : {"k1.jpg", "k2.jpg", "k3.jpg"}) {
      const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
      testing::WriteSolidJpeg(path, 640, 480);
      auto r = std::make_unique<PhotoItem>();
      r->FileName = name;
      r->FolderPath = dir_.path().toStdString() + "/";
      r->FullPath = path;
      QVERIFY(ThumbnailMaker().Make(r->FullPath, *r, sizes_));
      r->ThumbReady = 1;
      list_.push_back(r.get());
      items_.push_back(std::move(r));
    }
    EditorContext ctx;
    ctx.asker = &asker_;
    ctx.remakeThumbnail = [this](PhotoItem& r) { ThumbnailMaker().Make(r.FullPath, r, sizes_); };
    screen_ = std::make_unique<EditorScreen>(ctx);
    screen_->resize(1180, 760);
    screen_->show();
    QApplication::setActiveWindow(screen_.get());
    QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
  }

  void init() {
    Open(0);
    // The navigator a test left shown may have taken the active window with it.
    QApplication::setActiveWindow(screen_.get());
    // The view takes the keyboard once the read has handed the photo over.
    QTRY_VERIFY_WITH_TIMEOUT((screen_->View()->setFocus(), screen_->View()->hasFocus()) &&
                                 !screen_->Workflow().Decoding(),
                             20000);
  }

  void tabReachesEveryControlInLayoutOrder() {
    QStringList stops;
    QVERIFY(TabTo(QStringLiteral("btnNextEdit")));
    stops.clear();
    QTest::keyClick(Focused(), Qt::Key_Tab);  // once round the whole chain
    stops << FocusedName();
    QVERIFY(TabTo(QStringLiteral("btnNextEdit"), &stops));
    for (const char* name :
         {"btnEdit3", "btnEdit2", "ImageButton2", "ImageButton7", "ImageButton12", "rbRedEye",
          "ImageButton19", "ImageButton20", "cbSyn", "btnSave", "imeMain", "btnPre", "btnNextEdit"})
      QVERIFY2(stops.contains(QString::fromLatin1(name)), qPrintable(stops.join(' ')));
    // Reset and undo, then the backup box and save, row by row; the picture, then the strip.
    const auto at = [&](const char* n) { return stops.indexOf(QString::fromLatin1(n)); };
    QVERIFY(at("ImageButton19") < at("ImageButton20"));
    QVERIFY(at("ImageButton20") < at("cbSyn"));
    QVERIFY(at("cbSyn") < at("btnSave"));
    QVERIFY(at("btnSave") < at("imeMain"));
    QVERIFY(at("imeMain") < at("btnPre"));
  }

  void turnBrightenSaveAndNextByKeys() {
    Settled();
    QVERIFY(TabTo(QStringLiteral("ImageButton2")));  // ↺ 90°
    Key(Qt::Key_Space);
    QCOMPARE(screen_->Session().Photo().width, 480);
    QVERIFY(TabTo(QStringLiteral("ImageButton12")));  // 밝게 +
    const int before = screen_->Session().Photo().Row(240)[3 * 100];
    Key(Qt::Key_Return);
    QVERIFY(screen_->Session().Photo().Row(240)[3 * 100] > before);
    QVERIFY(screen_->Session().EditorModified);
    asker_.answers = {kResultOk};  // "편집내용을 저장하시겠습니까?"
    Key(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!screen_->Session().EditorModified);
    Settled();  // the saved photo is read again
    Image saved;
    QVERIFY(DecodeJpegFile(list_[0]->FullPath, 0, 0, saved));
    QCOMPARE(saved.width, 480);
    Key(Qt::Key_PageDown);
    QTRY_COMPARE(screen_->Workflow().EditorIndex, 1);
    Settled();
    // On the strip, the arrows step too.
    QVERIFY(TabTo(QStringLiteral("btnNextEdit")));
    Key(Qt::Key_Right);
    QTRY_COMPARE(screen_->Workflow().EditorIndex, 2);
    Settled();
    Key(Qt::Key_Left);
    QTRY_COMPARE(screen_->Workflow().EditorIndex, 1);
    Settled();
    Key(Qt::Key_PageUp);
    QTRY_COMPARE(screen_->Workflow().EditorIndex, 0);
    Settled();
  }

  void undoZoomAndEscape() {
    const int width = screen_->Session().Photo().width;
    const int height = screen_->Session().Photo().height;
    QVERIFY(TabTo(QStringLiteral("ImageButton3")));  // ↻ 90°
    Key(Qt::Key_Space);
    QCOMPARE(screen_->Session().Photo().width, height);
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(screen_->Session().Photo().width, width);
    QVERIFY(!screen_->Navigator()->isVisible());
    Key(Qt::Key_Plus);
    QVERIFY(screen_->View()->Zoom() > screen_->FitZoom());
    QVERIFY(screen_->Navigator()->isVisible());
    Key(Qt::Key_Escape);
    QVERIFY(!screen_->Navigator()->isVisible());
    Key(Qt::Key_Minus);
    QCOMPARE(screen_->View()->Zoom(), screen_->FitZoom());
    Key(Qt::Key_Equal);  // the "+" key unshifted
    QVERIFY(screen_->Navigator()->isVisible());
    Key(Qt::Key_Minus);
    QVERIFY(!screen_->Navigator()->isVisible());
  }

  void aCaptionPlacedAndMovedByKeys() {
    QVERIFY(TabTo(QStringLiteral("btnEdit2")));  // the caption page
    Key(Qt::Key_Space);
    QVERIFY(TabTo(QStringLiteral("edtText")));
    QTest::keyClicks(Focused(), QStringLiteral("abc"));
    QVERIFY(TabTo(QStringLiteral("ImageButton22")));  // 글씨넣기
    Key(Qt::Key_Space);
    QCOMPARE(screen_->Session().Objects().size(), std::size_t(1));
    const TextBox placed = screen_->Session().Objects()[0].box;
    QVERIFY(TabTo(QStringLiteral("imeMain")));
    Key(Qt::Key_Left);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    const TextBox moved = screen_->Session().Objects()[0].box;
    QVERIFY(moved.left < placed.left);
    QVERIFY(placed.top - moved.top > placed.left - moved.left);  // Shift: ten times the step
    QCOMPARE(moved.width, placed.width);
    // Leaving unsaved: the caption goes with the edits.
    asker_.answers = {kResultCancel};
    Key(Qt::Key_PageDown);
    QTRY_COMPARE(screen_->Workflow().EditorIndex, 1);
    Settled();
  }

  void cleanupTestCase() { screen_.reset(); }
};

QTEST_MAIN(TestEditorKeys)
#include "test_editor_keys.moc"
