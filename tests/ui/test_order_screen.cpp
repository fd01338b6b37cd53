// The order screen offscreen: cards with their totals and removal, the low-resolution question,
// the bulk setters, the paper-type popup, a right click, a thousand cards, the crop preview
// on a real photo, the marks' tips, prints past the size table, and the top panel under the
// client's own theme and fonts. Screenshots go to the build folder.
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <filesystem>
#include <set>

#include "client/library/thumbnail.h"
#include "client/library/ui/thumbnail_picture.h"
#include "client/order/card_focus.h"
#include "client/order/card_geometry.h"
#include "client/order/ui/crop_preview_picture.h"
#include "client/order/ui/order_card_area.h"
#include "client/order/ui/order_screen.h"
#include "client/order/ui/order_top_panel.h"
#include "client/order/ui/tt_order_result.h"
#include "client/order/ui/tt_trim.h"
#include "client/service/size_info.h"
#include "common/ui/app_fonts.h"
#include "common/ui/app_theme.h"
#include "common/ui/artwork.h"
#include "library/image_fixture.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;
using brimvale::testing::ScriptedAsker;

namespace {

const char* kRealPhotos[] = {"jolla.jpg",
                             "DSCN0010.jpg",
                             "87_OSError.jpg",
                             "canon_hdr_NO.jpg",
                             "fujifilm-finepix40i.jpg",
                             "Reconyx_HC500_Hyperfire.jpg",
                             "nikon-e950.jpg",
                             "portrait_1.jpg",
                             "kodak-dc210.jpg",
                             "ricoh-rdc5300.jpg"};

using brimvale::testing::Find;

std::vector<std::uint8_t> BmpOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return {bytes.begin(), bytes.end()};
}

QString ShotPath(const char* name) {
  QDir().mkpath(QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots"));
  return QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/") + QString::fromLatin1(name);
}

}  // namespace

class TestOrderScreen : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void cardsTotalsAndRemoval();
  void bulkSettersAndIllustrations();
  void paperTypePopupAndRightClick();
  void cardsWorkByKeyboard();
  void clickedQuantityBoxTakesTheDigits();
  void cardAreaShowsItsCardsToScreenReaders();
  void cropPreviewMovesByKeyboard();
  void fastCropDragReachesTheEdge();
  void picturesHaveThePixelsOfScaledScreens();
  void thousandCardsPaintOnlyWhatShows();
  void cropPreviewOfARealPhoto();
  void cropPreviewOfEveryOrientation();
  void screenshotOfTheOrderScreen();
  void marksTellWhatTheyMean();
  void printsPastTheTableAreNamedOnce();
  void topPanelUnderTheClientTheme();  // last: it installs the client's theme and fonts

 private:
  PhotoItem* AddPhoto(const fs::path& file, bool thumbnail = true);
  // A 300 x 150 photo with a print of the first size, in the crop preview: a 400 x 200
  // picture cut at the sides.
  std::unique_ptr<TTTrim> WidePreview(const fs::path& dir, PhotoItem** photo);
  void Open(int width = 1000, int height = 700);
  QWidget* Grid() { return screen_->Cards()->widget(); }
  QPoint OnCard(int m, int x, int y) {
    return screen_->Cards()->CardRect(m).topLeft() + QPoint(x, y);
  }

  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
  std::unique_ptr<PhotoLists> lists_;
  OrderTotals totals_;
  ScriptedAsker asker_;
  std::unique_ptr<OrderScreen> screen_;
  std::set<PhotoItem*> requested_;
};

void TestOrderScreen::init() {
  lists_ = std::make_unique<PhotoLists>();
  totals_ = {};
  asker_ = ScriptedAsker();
  requested_.clear();
}

void TestOrderScreen::cleanup() {
  screen_.reset();
  lists_.reset();
}

PhotoItem* TestOrderScreen::AddPhoto(const fs::path& file, bool thumbnail) {
  auto p = std::make_unique<PhotoItem>();
  p->FileName = file.filename().string();
  p->FolderPath = file.parent_path().string() + "/";
  p->FullPath = file.string();
  if (thumbnail) {
    if (!ThumbnailMaker().Make(p->FullPath, *p, sizes_))
      qFatal("no thumbnail of %s", p->FullPath.c_str());
    p->ThumbReady.store(1);
  }
  PhotoItem* raw = lists_->Adopt(std::move(p));
  lists_->Cart.push_back(raw);
  return raw;
}

void TestOrderScreen::Open(int width, int height) {
  screen_ = std::make_unique<OrderScreen>(sizes_);
  OrderContext ctx;
  ctx.lists = lists_.get();
  ctx.totals = &totals_;
  ctx.asker = &asker_;
  ctx.requestThumbnail = [this](PhotoItem* p) { requested_.insert(p); };
  screen_->Attach(std::move(ctx));
  screen_->setStyleSheet(
      QStringLiteral("QFrame#pnOrder { background: rgb(82,82,82); }"
                     "QFrame#Panel7 { background: rgb(48,48,48); }"
                     "QFrame#Panel7 QLabel { color: silver; font-weight: bold; }"));
  screen_->resize(width, height);
  screen_->show();
  screen_->BuildCards();
  QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
}

void TestOrderScreen::cardsTotalsAndRemoval() {
  if (testing::SharedPhotosDir().empty()) QSKIP("../shared/photos is not beside this checkout");
  const fs::path real = testing::SharedPhotosDir() / "real";
  for (int k = 0; k < 5; ++k) AddPhoto(real / kRealPhotos[k]);
  Open();
  OrderCardArea* cards = screen_->Cards();
  QCOMPARE(cards->CardCount(), 5);
  QCOMPARE(Find<QLabel>(screen_.get(), "lbCountTotal")->text(), QStringLiteral("5"));
  QCOMPARE(cards->CardRect(4).topLeft(), QPoint(8, 208));
  for (int k = 0; k < 5; ++k) QCOMPARE(lists_->Cart[k]->CardIndex, k);

  // Two prints of the first size on the first card: 2 x 200.
  PhotoItem* first = lists_->Cart[0];
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(0, 187, 10));
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(0, 187, 10));
  QCOMPARE(first->Quantity[0], 2);
  QCOMPARE(Find<QLabel>(screen_.get(), "lbOrderPay")->text(), QStringLiteral("400"));
  QVERIFY(asker_.asked.empty());

  // A low-resolution size asks at the first print only.
  PhotoItem* second = lists_->Cart[1];
  second->Quality[2] = 0;
  asker_.answers = {kResultCancel, kResultOk};
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 187, 50));
  QCOMPARE(second->Quantity[2], 0);
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 187, 50));
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 187, 50));
  QCOMPARE(second->Quantity[2], 2);
  QCOMPARE(asker_.asked.size(), 2u);
  QCOMPARE(asker_.asked[0].text,
           std::string("인화품질에 문제가 있습니다. 그래도 인화하시겠습니까?"));
  QCOMPARE(Find<QLabel>(screen_.get(), "lbDisOrdercount")->text(), QStringLiteral("2"));
  QCOMPARE(Find<QLabel>(screen_.get(), "lbOrderPay")->text(), QStringLiteral("900"));
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 187, 56));  // down arrow
  QCOMPARE(second->Quantity[2], 1);
  QCOMPARE(totals_.PrintCount, 3);

  // The preview of a photo without prints is refused with a notice.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(2, 50, 140));
  QCOMPARE(asker_.asked.back().text, std::string("먼저 수량을 선택해 주십시오!"));
  QCOMPARE(asker_.asked.back().caption, std::string("브림베일사진인화"));

  // Brightness and date regions.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(3, 30, 165));
  QVERIFY(lists_->Cart[3]->Revise);
  QCOMPARE(asker_.asked.back().text, std::string("어두운 이미지가 밝게 보정되어 인화됩니다."));
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(3, 30, 180));
  QVERIFY(lists_->Cart[3]->DateStamp);

  // Removing the second card: four cards in the first four places, the photos moved up.
  const PhotoList before = lists_->Cart;
  asker_.answers = {kResultOk};
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, second->CardDeleteX + 5, 115));
  QCOMPARE(asker_.asked.back().text, std::string("해당 이미지를 삭제하시겠습니까?"));
  QCOMPARE(lists_->Cart, (PhotoList{before[0], before[2], before[3], before[4]}));
  QCOMPARE(cards->CardCount(), 4);
  QCOMPARE(Find<QLabel>(screen_.get(), "lbCountTotal")->text(), QStringLiteral("4"));
  QCOMPARE(totals_.PrintCount, 2);
  QCOMPARE(Find<QLabel>(screen_.get(), "lbDisOrdercount")->text(), QStringLiteral("0"));
  QCOMPARE(Find<QLabel>(screen_.get(), "lbOrderPay")->text(), QStringLiteral("400"));
  QVERIFY(!second->HasCard);

  // One more photo takes the fifth place.
  PhotoItem* added = AddPhoto(real / kRealPhotos[5]);
  screen_->BuildCards();
  QCOMPARE(cards->CardCount(), 5);
  QCOMPARE(added->CardIndex, 4);
  QCOMPARE(cards->CardRect(4).topLeft(), QPoint(8, 208));
}

void TestOrderScreen::bulkSettersAndIllustrations() {
  for (int k = 0; k < 3; ++k) {
    PhotoItem* p = AddPhoto("/nowhere/p" + std::to_string(k) + ".jpg", false);
    p->Quality.fill(2);
  }
  lists_->Cart[2]->Quantity[1] = 1;
  Open();
  screen_->RecomputeTotals();
  auto* ed2 = Find<QSpinBox>(screen_.get(), "ed2");
  ed2->setValue(4);
  for (PhotoItem* p : lists_->Cart) QCOMPARE(p->Quantity[1], 4);
  QCOMPARE(totals_.PrintCount, 12);
  QCOMPARE(Find<QLabel>(screen_.get(), "lbOrderPay")->text(), QStringLiteral("3,000"));
  ed2->setValue(-3);
  QCOMPARE(ed2->value(), 0);
  for (PhotoItem* p : lists_->Cart) QCOMPARE(p->Quantity[1], 0);
  QCOMPARE(totals_.PrintCount, 0);
  QVERIFY(asker_.asked.empty());

  Find<QRadioButton>(screen_.get(), "rbIF")->click();
  Find<QRadioButton>(screen_.get(), "rbTT")->click();
  for (PhotoItem* p : lists_->Cart) QCOMPARE(p->PaperType, 3);
  Find<QCheckBox>(screen_.get(), "cb3")->click();
  for (PhotoItem* p : lists_->Cart) QVERIFY(p->Revise);
  QCOMPARE(asker_.Texts(),
           std::vector<std::string>{"사진인화|어두운 이미지가 밝게 보정되어 인화됩니다."});
  QCOMPARE(screen_->Finish(), PaperFinish::Glossy);
  Find<QRadioButton>(screen_.get(), "cb1")->click();
  QCOMPARE(screen_->Finish(), PaperFinish::Matte);

  // Hovering an option shows its picture.
  QCOMPARE(screen_->TopPanel()->ShownIllustration(), 1);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(Find<QRadioButton>(screen_.get(), "rbTT"), &enter);
  QCOMPARE(screen_->TopPanel()->ShownIllustration(), 3);
  QCoreApplication::sendEvent(Find<QCheckBox>(screen_.get(), "cb3"), &enter);
  QCOMPARE(screen_->TopPanel()->ShownIllustration(), 7);
  // The keyboard's option shows its picture too.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(Find<QRadioButton>(screen_.get(), "rbIF"), &focusIn);
  QCOMPARE(screen_->TopPanel()->ShownIllustration(), 5);
  // Each bulk box is named by its size label; the picture by what it says.
  QCOMPARE(Find<QLabel>(screen_.get(), "rb2")->buddy(), ed2);
  QCOMPARE(QAccessible::queryAccessibleInterface(ed2)->text(QAccessible::Name),
           QString::fromStdString(sizes_[1].SizeName));
  QVERIFY(!Find<QLabel>(screen_.get(), "imCart5")->accessibleName().isEmpty());

  // Reset asks, clears quantities and crops, keeps the options.
  ed2->setValue(2);
  lists_->Cart[0]->CropSet[1] = 1;
  asker_.answers = {kResultOk};
  Find<QPushButton>(screen_.get(), "btnReset")->click();
  QCOMPARE(asker_.asked.back().caption, std::string("초기화"));
  QCOMPARE(ed2->value(), 0);
  for (PhotoItem* p : lists_->Cart) {
    QCOMPARE(p->Quantity[1], 0);
    QCOMPARE(p->CropSet[1], 0);
    QCOMPARE(p->PaperType, 3);
  }
  QCOMPARE(Find<QLabel>(screen_.get(), "lbOrderPay")->text(), QStringLiteral("0"));
}

void TestOrderScreen::paperTypePopupAndRightClick() {
  for (int k = 0; k < 2; ++k) AddPhoto("/nowhere/p" + std::to_string(k) + ".jpg", false);
  Open();
  QPoint openedAt;
  screen_->Cards()->SetPaperTypeChooser([&openedAt](const QPoint& at) {
    openedAt = at;
    return 2;
  });
  // With eight sizes the arrow reacts to 173 < Y < 183.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 212, 173));
  QCOMPARE(lists_->Cart[1]->PaperType, 0);
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 212, 178));
  QCOMPARE(lists_->Cart[1]->PaperType, 2);
  QCOMPARE(openedAt, Grid()->mapToGlobal(OnCard(1, 120, 187)));

  // A right click anywhere on a card does nothing.
  lists_->Cart[0]->Quality.fill(2);
  for (QPoint at : {QPoint(187, 10), QPoint(212, 178), QPoint(30, 165)})
    QTest::mouseClick(Grid(), Qt::RightButton, {}, OnCard(0, at.x(), at.y()));
  QCOMPARE(lists_->Cart[0]->Quantity[0], 0);
  QCOMPARE(lists_->Cart[0]->PaperType, 0);
  QVERIFY(!lists_->Cart[0]->Revise);
  QVERIFY(asker_.asked.empty());
}

void TestOrderScreen::cardsWorkByKeyboard() {
  for (int k = 0; k < 6; ++k)
    AddPhoto("/nowhere/k" + std::to_string(k) + ".jpg", false)->Quality.fill(2);
  lists_->Cart[1]->Quality[0] = 0;  // low resolution in the first size
  Open();
  std::vector<PhotoItem*> previewed;
  screen_->SetCropPreviewOpener([&previewed](PhotoItem& p) { previewed.push_back(&p); });
  screen_->Cards()->SetPaperTypeChooser([](const QPoint&) { return 3; });
  OrderCardArea* cards = screen_->Cards();
  screen_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
  cards->setFocus(Qt::TabFocusReason);
  QVERIFY(cards->hasFocus());
  QCOMPARE(cards->Focus(), (CardFocus{0, CardPart::Quantity, 0}));
  auto pay = [this] { return Find<QLabel>(screen_.get(), "lbOrderPay")->text(); };

  // Twenty prints typed in one go, confirmed by Return; Up and Down step as the arrows do.
  QTest::keyClicks(cards, "20");
  QCOMPARE(cards->TypedQuantity(), QStringLiteral("20"));
  QCOMPARE(lists_->Cart[0]->Quantity[0], 0);
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(lists_->Cart[0]->Quantity[0], 20);
  QCOMPARE(totals_.PrintCount, 20);
  QCOMPARE(pay(), QStringLiteral("4,000"));
  QTest::keyClick(cards, Qt::Key_Down);
  QCOMPARE(lists_->Cart[0]->Quantity[0], 19);
  QTest::keyClick(cards, Qt::Key_Up);
  QCOMPARE(lists_->Cart[0]->Quantity[0], 20);
  QTest::keyClicks(cards, "0");
  QTest::keyClick(cards, Qt::Key_Enter);
  QTest::keyClick(cards, Qt::Key_Down);  // never below 0
  QCOMPARE(lists_->Cart[0]->Quantity[0], 0);
  QCOMPARE(totals_.PrintCount, 0);
  // Escape drops digits not yet confirmed.
  QTest::keyClicks(cards, "7");
  QTest::keyClick(cards, Qt::Key_Escape);
  QVERIFY(cards->TypedQuantity().isEmpty());
  QCOMPARE(lists_->Cart[0]->Quantity[0], 0);

  // The next card; a typed count on a low-resolution size asks first, as the up arrow does.
  QTest::keyClick(cards, Qt::Key_Right);
  QCOMPARE(cards->Focus(), (CardFocus{1, CardPart::Quantity, 0}));
  asker_.answers = {kResultCancel, kResultOk};
  QTest::keyClicks(cards, "3");
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(lists_->Cart[1]->Quantity[0], 0);
  QTest::keyClicks(cards, "3");
  QTest::keyClick(cards, Qt::Key_Tab);  // leaving the box confirms it
  QCOMPARE(lists_->Cart[1]->Quantity[0], 3);
  QCOMPARE(asker_.asked.size(), 2u);
  QCOMPARE(asker_.asked[0].text,
           std::string("인화품질에 문제가 있습니다. 그래도 인화하시겠습니까?"));
  QCOMPARE(totals_.LowQualityCount, 3);
  QCOMPARE(cards->Focus(), (CardFocus{1, CardPart::Quantity, 1}));

  // The wheel over a quantity box counts prints; elsewhere it scrolls.
  auto wheel = [this](const QPoint& at, int delta) {
    QWheelEvent e(at, Grid()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Grid(), &e);
  };
  wheel(OnCard(2, kCardThumbBox + 70, 15), 120);
  wheel(OnCard(2, kCardThumbBox + 70, 15), 120);
  wheel(OnCard(2, kCardThumbBox + 70, 15), -120);
  QCOMPARE(lists_->Cart[2]->Quantity[0], 1);
  wheel(OnCard(2, 50, 50), -120);
  QCOMPARE(lists_->Cart[2]->Quantity[0], 1);

  // Paper type, brightness, preview and the delete mark by their keys.
  asker_.asked.clear();
  cards->SetFocusPart({1, CardPart::PaperType, 0});
  QTest::keyClick(cards, Qt::Key_Space);
  QCOMPARE(lists_->Cart[1]->PaperType, 3);
  cards->SetFocusPart({1, CardPart::Revise, 0});
  QTest::keyClick(cards, Qt::Key_Space);
  QVERIFY(lists_->Cart[1]->Revise);
  QCOMPARE(asker_.asked.back().text, std::string("어두운 이미지가 밝게 보정되어 인화됩니다."));
  cards->SetFocusPart({1, CardPart::Preview, 0});
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(previewed, std::vector<PhotoItem*>{lists_->Cart[1]});
  cards->SetFocusPart({3, CardPart::Preview, 0});
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(asker_.asked.back().text, std::string("먼저 수량을 선택해 주십시오!"));
  QCOMPARE(previewed.size(), 1u);

  // Up and Down off a quantity go a row of cards up or down; the card comes into view.
  cards->SetFocusPart({1, CardPart::Revise, 0});
  QTest::keyClick(cards, Qt::Key_Down);
  QCOMPARE(cards->Focus().card, 5);
  QTest::keyClick(cards, Qt::Key_Down);
  QCOMPARE(cards->Focus().card, 5);
  QTest::keyClick(cards, Qt::Key_Home);
  QCOMPARE(cards->Focus().card, 0);
  QTest::keyClick(cards, Qt::Key_End);
  QCOMPARE(cards->Focus().card, 5);

  // The focused card is outlined.
  const QImage shot = Grid()->grab(cards->CardRect(5)).toImage();
  QCOMPARE(shot.pixelColor(1, 100), QColor(226, 188, 10));

  // Delete asks and removes the card; the keyboard stays on a card that is there.
  const PhotoList before = lists_->Cart;
  asker_.answers = {kResultOk};
  QTest::keyClick(cards, Qt::Key_Delete);
  QCOMPARE(asker_.asked.back().text, std::string("해당 이미지를 삭제하시겠습니까?"));
  QCOMPARE(cards->CardCount(), 5);
  QCOMPARE(lists_->Cart.size(), 5u);
  QVERIFY(std::find(lists_->Cart.begin(), lists_->Cart.end(), before[5]) == lists_->Cart.end());
  QCOMPARE(cards->Focus().card, 4);

  // Past the card's last part Tab leaves the card area; Shift+Tab comes back to that part.
  cards->SetFocusPart({4, CardPart::Delete, 0});
  QTest::keyClick(cards, Qt::Key_Tab);
  QVERIFY(!cards->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QVERIFY(cards->hasFocus());
  QCOMPARE(cards->Focus(), (CardFocus{4, CardPart::Delete, 0}));
}

void TestOrderScreen::clickedQuantityBoxTakesTheDigits() {
  for (int k = 0; k < 3; ++k)
    AddPhoto("/nowhere/q" + std::to_string(k) + ".jpg", false)->Quality.fill(2);
  Open();
  std::vector<PhotoItem*> previewed;
  screen_->SetCropPreviewOpener([&previewed](PhotoItem& p) { previewed.push_back(&p); });
  OrderCardArea* cards = screen_->Cards();
  screen_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
  constexpr int kA4 = 5;
  auto quantityBox = [this](int m, int row) {
    return OnCard(m, kCardThumbBox + 65, kCardRowPitch * row + 15);
  };

  // A fresh card: the click on A4 makes A4 the box typed into, framed.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, quantityBox(2, kA4));
  QVERIFY(cards->hasFocus());
  QCOMPARE(cards->Focus(), (CardFocus{2, CardPart::Quantity, kA4}));
  QTest::keyClicks(cards, "1");
  const QImage framed = Grid()->grab(cards->CardRect(2)).toImage();
  QCOMPARE(framed.pixelColor(kCardThumbBox + 53, kCardRowPitch * kA4 + 15), QColor(255, 210, 120));
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(lists_->Cart[2]->Quantity[kA4], 1);
  QCOMPARE(lists_->Cart[2]->Quantity[0], 0);

  // Digits pending in one box go to it when another box is clicked; the next go to the new one.
  QTest::keyClicks(cards, "4");
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, quantityBox(0, 2));
  QCOMPARE(lists_->Cart[2]->Quantity[kA4], 4);
  QTest::keyClicks(cards, "2");
  QTest::keyClick(cards, Qt::Key_Return);
  QCOMPARE(lists_->Cart[0]->Quantity[2], 2);
  QCOMPARE(lists_->Cart[0]->Quantity[0], 0);

  // An arrow counts in its own row and leaves the keyboard there; the other parts take it too.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 187, kCardRowPitch * 3 + 10));
  QCOMPARE(lists_->Cart[1]->Quantity[3], 1);
  QCOMPARE(cards->Focus(), (CardFocus{1, CardPart::Quantity, 3}));
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(1, 50, 140));
  QCOMPARE(cards->Focus(), (CardFocus{1, CardPart::Preview, 0}));
  QCOMPARE(previewed, std::vector<PhotoItem*>{lists_->Cart[1]});
  // Elsewhere on a card the click picks the card and keeps the part.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(0, 50, 40));
  QCOMPARE(cards->Focus(), (CardFocus{0, CardPart::Preview, 0}));
}

void TestOrderScreen::cardAreaShowsItsCardsToScreenReaders() {
  for (int k = 0; k < 3; ++k) AddPhoto("/nowhere/r" + std::to_string(k) + ".jpg", false);
  lists_->Cart[1]->Quantity[2] = 4;
  lists_->Cart[1]->Revise = true;
  lists_->Cart[1]->ResolutionText = "2048x1536";
  lists_->Cart[1]->Orientation.store(6);
  Open();
  QAccessibleInterface* area = QAccessible::queryAccessibleInterface(screen_->Cards());
  QVERIFY(area);
  QVERIFY(!area->text(QAccessible::Name).isEmpty());
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
  QVERIFY(grid);
  QCOMPARE(grid->childCount(), 3);
  QAccessibleInterface* card = grid->child(1);
  QVERIFY(card && card->isValid());
  QCOMPARE(card->text(QAccessible::Name), QStringLiteral("r1.jpg"));
  QCOMPARE(card->text(QAccessible::Description), QStringLiteral("1536x2048"));
  QCOMPARE(card->role(), QAccessible::ListItem);
  QCOMPARE(grid->indexOfChild(card), 1);
  QCOMPARE(card->parent(), grid);
  const int rows = static_cast<int>(sizes_.size());
  QCOMPARE(card->childCount(), rows + 4);
  for (int i = 0; i < card->childCount(); ++i) {
    QAccessibleInterface* part = card->child(i);
    QVERIFY(part);
    QVERIFY2(!part->text(QAccessible::Name).isEmpty(), qPrintable(QString::number(i)));
    QCOMPARE(part->parent(), card);
  }
  QCOMPARE(card->child(2)->text(QAccessible::Name), QString::fromStdString(sizes_[2].SizeName));
  QCOMPARE(card->child(2)->text(QAccessible::Value), QStringLiteral("4"));
  QCOMPARE(card->child(2)->role(), QAccessible::SpinBox);
  QCOMPARE(card->child(rows)->text(QAccessible::Value), QStringLiteral("인화지풀,무테"));
  QCOMPARE(card->child(rows + 1)->text(QAccessible::Name), QStringLiteral("밝게보정하기"));
  QVERIFY(card->child(rows + 1)->state().checked);
  QCOMPARE(card->child(rows + 2)->text(QAccessible::Name), QStringLiteral("미리보기"));
  QCOMPARE(card->child(rows + 3)->role(), QAccessible::Button);
  QVERIFY(card->rect().contains(Grid()->mapToGlobal(OnCard(1, 10, 10))));

  // A removed card is no longer found.
  asker_.answers = {kResultOk};
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(2, lists_->Cart[2]->CardDeleteX + 5, 115));
  QCOMPARE(grid->childCount(), 2);
  QVERIFY(grid->child(2) == nullptr);
}

std::unique_ptr<TTTrim> TestOrderScreen::WidePreview(const fs::path& dir, PhotoItem** photo) {
  testing::WriteSolidJpeg(dir / "wide.jpg", 300, 150);
  *photo = AddPhoto(dir / "wide.jpg");
  (*photo)->Quantity[0] = 1;
  auto dialog = std::make_unique<TTTrim>(**photo, sizes_);
  dialog->show();
  return dialog;
}

void TestOrderScreen::cropPreviewMovesByKeyboard() {
  testing::TempDir dir;
  PhotoItem* photo = nullptr;
  const auto dialog = WidePreview(dir.path(), &photo);
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  QWidget* box = dialog->ImageBox();
  QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
  QVERIFY(!box->accessibleName().isEmpty());
  // A wide photo on the first size is cut at the sides: the window moves across.
  const int left = photo->CropLeft[0];
  QVERIFY(left > 10);
  QCOMPARE(photo->CropSet[0], 0);
  QTest::keyClick(box, Qt::Key_Left);
  QCOMPARE(photo->CropLeft[0], left - 1);
  QCOMPARE(photo->CropSet[0], 1);
  QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(photo->CropLeft[0], left - 11);
  const int top = photo->CropTop[0];
  QTest::keyClick(box, Qt::Key_Up);  // no room up or down
  QCOMPARE(photo->CropTop[0], top);
  for (int k = 0; k < 100; ++k) QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(photo->CropLeft[0], 0);
}

void TestOrderScreen::fastCropDragReachesTheEdge() {
  testing::TempDir dir;
  PhotoItem* photo = nullptr;
  const auto dialog = WidePreview(dir.path(), &photo);
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  QWidget* box = dialog->ImageBox();
  const int width = photo->CropWidth[0];
  QVERIFY(photo->CropLeft[0] > 20);
  auto move = [box](QPoint to, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseMove, to, box->mapToGlobal(QPointF(to)), Qt::NoButton, held, {});
    QCoreApplication::sendEvent(box, &e);
  };
  // One fast move takes the pointer off the window and out of the box: the window goes to the
  // edge, and back to the other edge, the pointer outside it all the way.
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(200, 150));
  move({-300, 150}, Qt::LeftButton);
  QCOMPARE(photo->CropLeft[0], 0);
  QCOMPARE(photo->CropSet[0], 1);
  move({700, 120}, Qt::LeftButton);
  QCOMPARE(photo->CropLeft[0], 400 - width);
  QCOMPARE(photo->CropTop[0], 0);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(700, 120));
  // Let go, the window stays; a press beside it starts no drag.
  move({100, 150}, Qt::NoButton);
  QCOMPARE(photo->CropLeft[0], 400 - width);
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  move({-200, 5}, Qt::LeftButton);
  QCOMPARE(photo->CropLeft[0], 400 - width);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-200, 5));
}

void TestOrderScreen::picturesHaveThePixelsOfScaledScreens() {
  // The crop preview: 400 x 300 layout pixels, drawn from the pixels of the screen's ratio.
  testing::TempDir dir;
  testing::WriteSolidJpeg(dir / "big.jpg", 1600, 1200);
  for (double ratio : {1.0, 1.5, 2.0}) {
    const PreviewPicture p =
        DecodePreviewPicture(ThumbnailMaker(), (dir / "big.jpg").string(), ratio);
    QCOMPARE(p.picture.deviceIndependentSize().toSize(), QSize(400, 300));
    QCOMPARE(p.picture.size(), QSize(qRound(400 * ratio), qRound(300 * ratio)));
    QCOMPARE(p.photoWidth, 1600);
  }
  // A photo with fewer pixels than that keeps its own.
  testing::WriteSolidJpeg(dir / "small.jpg", 500, 375);
  const PreviewPicture small =
      DecodePreviewPicture(ThumbnailMaker(), (dir / "small.jpg").string(), 2.0);
  QCOMPARE(small.picture.size(), QSize(400, 300));
  QCOMPARE(small.picture.devicePixelRatio(), 1.0);

  // Thumbnails made for a scaled screen are drawn at the box's size.
  QCOMPARE(ThumbnailPixelRatio(100, 66), 1.0);
  QCOMPARE(ThumbnailPixelRatio(90, 60), 1.0);
  QCOMPARE(ThumbnailPixelRatio(200, 133), 2.0);
  QCOMPARE(ThumbnailPixelRatio(150, 100), 1.5);
  QCOMPARE(ThumbnailPixelRatio(100, 150), 2.0);
  QImage twice(200, 132, QImage::Format_RGB32);
  twice.fill(Qt::red);
  PhotoItem r;
  r.ThumbStream = BmpOf(twice);
  QCOMPARE(ThumbnailPicture(r.ThumbStream).deviceIndependentSize().toSize(), QSize(100, 66));

  // The artwork comes at twice its size for such screens, keeping its layout size.
  const QPixmap button = ArtworkPixmap(QStringLiteral(":/buttons/btnNextStep_up.png"), 2.0);
  QCOMPARE(button.devicePixelRatio(), 2.0);
  QCOMPARE(button.size(), QSize(256, 54));
  QCOMPARE(button.deviceIndependentSize().toSize(), QSize(128, 27));
  QCOMPARE(ArtworkPixmap(QStringLiteral(":/buttons/btnNextStep_up.png"), 1.0).size(),
           QSize(128, 27));
}

void TestOrderScreen::thousandCardsPaintOnlyWhatShows() {
  for (int k = 0; k < 1000; ++k) AddPhoto("/nowhere/p" + std::to_string(k) + ".jpg", false);
  Open(1000, 600);
  OrderCardArea* cards = screen_->Cards();
  QCOMPARE(cards->CardCount(), 1000);
  QCOMPARE(Grid()->height(), 250 * 208 - 8 + 8);
  // Only the cards in sight were painted: each asked the loader for its missing thumbnail.
  QTRY_VERIFY(!requested_.empty());
  for (PhotoItem* p : requested_)
    QVERIFY2(p->CardIndex < 16, qPrintable(QString::number(p->CardIndex)));
  requested_.clear();
  cards->verticalScrollBar()->setValue(cards->verticalScrollBar()->maximum());
  cards->RepaintCards();
  QTRY_VERIFY(!requested_.empty());
  for (PhotoItem* p : requested_)
    QVERIFY2(p->CardIndex >= 980, qPrintable(QString::number(p->CardIndex)));
  // The wheel scrolls one step of 18 pixels per notch.
  const int at = cards->verticalScrollBar()->value();
  QWheelEvent up(QPointF(100, 100), cards->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120),
                 Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(cards->viewport(), &up);
  QCOMPARE(cards->verticalScrollBar()->value(), at - 18);
}

void TestOrderScreen::cropPreviewOfARealPhoto() {
  if (testing::SharedPhotosDir().empty()) QSKIP("../shared/photos is not beside this checkout");
  PhotoItem* p = AddPhoto(testing::SharedPhotosDir() / "real" / "jolla.jpg");  // 3264 x 2448
  p->Quantity[1] = 1;
  p->Quantity[4] = 2;
  TTTrim dialog(*p, sizes_);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.size(), QSize(533, 348));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("미리보기"));
  // Decoded at 1/8 (408 x 306), never at full size; shown at 400 x 300 layout pixels (on a
  // screen scaled 200 %, from a 1/4 decode and twice the pixels).
  const int ratio = dialog.devicePixelRatioF() > 1 ? 2 : 1;
  QCOMPARE(dialog.DecodedSize(), QSize(408, 306) * ratio);
  QCOMPARE(dialog.ShownPicture().deviceIndependentSize().toSize(), QSize(400, 300));
  QCOMPARE(dialog.ShownPicture().size(), QSize(400, 300) * ratio);
  QVERIFY(qAbs(p->ScalePercent - 400.0 / 3264 * 100) < 1e-9);
  QCOMPARE(dialog.CurrentRow(), 4);  // the last size with prints
  QVERIFY(!Find<QRadioButton>(&dialog, "rb1")->isEnabled());
  QVERIFY(Find<QRadioButton>(&dialog, "rb2")->isEnabled());
  QCOMPARE(p->CropWidth[4], 375);
  QCOMPARE(p->CropHeight[4], 300);
  QCOMPARE(p->CropLeft[4], 12);
  QCOMPARE(p->CropSet[4], 0);

  // Dragging 10 pixels left moves the window to 2; another 10 stops it at the edge.
  QWidget* box = dialog.ImageBox();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(200, 150));
  QMouseEvent move1(QEvent::MouseMove, QPointF(190, 150), box->mapToGlobal(QPointF(190, 150)),
                    Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(box, &move1);
  QCOMPARE(p->CropLeft[4], 2);
  QCOMPARE(p->CropSet[4], 1);
  QCOMPARE(box->cursor().shape(), Qt::SizeAllCursor);
  QMouseEvent move2(QEvent::MouseMove, QPointF(180, 150), box->mapToGlobal(QPointF(180, 150)),
                    Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(box, &move2);
  QCOMPARE(p->CropLeft[4], 0);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(180, 150));
  dialog.ShownPicture().save(ShotPath("crop_preview_picture.png"));
  dialog.grab().save(ShotPath("crop_preview.png"));

  // Another size keeps its own centred window; back on the first, the drag is still there.
  dialog.SelectSize(1);
  QCOMPARE(p->CropWidth[1], 397);
  QCOMPARE(p->CropLeft[1], 2);  // 1.5 to the even neighbour
  dialog.SelectSize(4);
  QCOMPARE(p->CropLeft[4], 0);

  // Reset clears every size and centres the window again.
  Find<QPushButton>(&dialog, "btnReset")->click();
  QCOMPARE(p->CropSet[4], 0);
  QCOMPARE(p->CropLeft[4], 12);
  QCOMPARE(p->CropWidth[1], 0);
  dialog.close();

  // Image-full: the paper picture, no dragging.
  p->PaperType = 3;
  TTTrim imageFull(*p, sizes_);
  imageFull.show();
  QVERIFY(QTest::qWaitForWindowExposed(&imageFull));
  QCOMPARE(imageFull.ShownPicture().size(),
           QSize(375, 300));  // 8x10 laid across: 300 x 2540 / 2030
  QTest::mousePress(imageFull.ImageBox(), Qt::LeftButton, {}, QPoint(200, 150));
  QMouseEvent move3(QEvent::MouseMove, QPointF(190, 150), QPointF(190, 150), Qt::NoButton,
                    Qt::LeftButton, {});
  QCoreApplication::sendEvent(imageFull.ImageBox(), &move3);
  QCOMPARE(p->CropSet[4], 0);
  QCOMPARE(imageFull.ImageBox()->cursor().shape(), Qt::ArrowCursor);
  imageFull.grab().save(ShotPath("crop_preview_image_full.png"));
}

// The marked picture (red top-left, green top-right) as the crop preview shows it.
bool UprightMarks(const QImage& picture, QRect photo) {
  auto near = [](QColor c, int r, int g, int b) {
    return qAbs(c.red() - r) < 40 && qAbs(c.green() - g) < 40 && qAbs(c.blue() - b) < 40;
  };
  const int in = photo.height() / 12;
  return near(picture.pixelColor(photo.left() + in, photo.top() + in), 230, 20, 20) &&
         near(picture.pixelColor(photo.right() - in, photo.top() + in), 20, 220, 20) &&
         near(picture.pixelColor(photo.left() + in, photo.bottom() - in), 128, 128, 128);
}

void TestOrderScreen::cropPreviewOfEveryOrientation() {
  testing::TempDir dir;
  for (int o = 1; o <= 8; ++o) {
    const fs::path file = dir / ("o" + std::to_string(o) + ".jpg");
    testing::WriteMarkedJpeg(file, 120, 80, o);
    const PreviewPicture decoded = DecodePreviewPicture(ThumbnailMaker(), file.string());
    QCOMPARE(decoded.picture.size(), QSize(400, 267));
    QCOMPARE(decoded.photoWidth, 120);
    QVERIFY2(UprightMarks(decoded.picture, decoded.picture.rect()), qPrintable(QString::number(o)));

    // The window follows the upright picture: the paper's long side runs across.
    PhotoItem* p = AddPhoto(file);
    p->Quantity[3] = 1;  // 5x7
    {
      TTTrim dialog(*p, sizes_);
      QCOMPARE(dialog.ShownPicture().size(), QSize(400, 267));
      QVERIFY(qAbs(p->ScalePercent - 400.0 / 120 * 100) < 1e-9);
      QCOMPARE(p->CropWidth[3], 374);
      QCOMPARE(p->CropHeight[3], 267);
      QCOMPARE(p->CropLeft[3], 13);
    }
    // Image-full: the upright photo fitted into the 400 x 285 paper, 9 pixels down.
    p->PaperType = 2;
    TTTrim imageFull(*p, sizes_);
    QCOMPARE(imageFull.ShownPicture().size(), QSize(400, 285));
    QVERIFY2(UprightMarks(imageFull.ShownPicture(), QRect(0, 9, 400, 267)),
             qPrintable(QString::number(o)));
    if (o == 6) imageFull.ShownPicture().save(ShotPath("crop_preview_orientation_6.png"));
  }
}

void TestOrderScreen::screenshotOfTheOrderScreen() {
  if (testing::SharedPhotosDir().empty()) QSKIP("../shared/photos is not beside this checkout");
  const fs::path real = testing::SharedPhotosDir() / "real";
  for (const char* name : kRealPhotos) AddPhoto(real / name);
  lists_->Cart[0]->Quantity = {2, 0, 1};
  lists_->Cart[1]->Quantity[4] = 1;
  lists_->Cart[2]->PaperType = 3;
  lists_->Cart[2]->Quantity[3] = 3;
  lists_->Cart[3]->Revise = true;
  Open(1000, 660);
  screen_->RecomputeTotals();
  QTest::qWait(50);
  QVERIFY(screen_->grab().save(ShotPath("order_screen.png")));
}

void TestOrderScreen::marksTellWhatTheyMean() {
  testing::TempDir dir;
  testing::WriteMarkedJpeg(dir / "p.jpg", 120, 80, 1);
  PhotoItem* p = AddPhoto(dir / "p.jpg");
  p->Quality.fill(2);
  p->Quality[0] = 0;
  Open();
  auto tipAt = [this](QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, Grid()->mapToGlobal(at));
    QCoreApplication::sendEvent(Grid(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  QVERIFY(tipAt(OnCard(0, 202, 14)).startsWith(QStringLiteral("비권장(X): 이 사진을 3.5x5")));
  QVERIFY(tipAt(OnCard(0, 202, 34)).startsWith(QStringLiteral("권장(○)")));
  QVERIFY(tipAt(OnCard(0, 218, 75)).contains(QStringLiteral("5x7 사이즈는")));  // 3:2 is cut
  tipAt(OnCard(0, 150, 14));  // the size name: no tip
  QTRY_VERIFY(!QToolTip::isVisible());
  // A click on a mark tells the same at once and changes nothing.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(0, 218, 15));
  QVERIFY(QToolTip::text().contains(QStringLiteral("3.5x5 사이즈는")));
  QCOMPARE(p->Quantity, SizeArray{});
  QVERIFY(asker_.asked.empty());
}

void TestOrderScreen::printsPastTheTableAreNamedOnce() {
  for (const char* name : {"kept.jpg", "plain.jpg", "only_past.jpg"})
    AddPhoto(fs::path("/nowhere") / name, false);
  lists_->Cart[0]->Quantity[0] = 1;
  lists_->Cart[0]->Quantity[9] = 2;   // a size the eight-row table does not have
  lists_->Cart[2]->Quantity[11] = 1;  // nothing else
  Open();
  screen_->RecomputeTotals();
  QTRY_COMPARE(asker_.asked.size(), 1u);
  QCOMPARE(asker_.asked[0].icon, MessageIcon::Information);
  QVERIFY(asker_.asked[0].text.ends_with("\rkept.jpg,only_past.jpg"));
  QCOMPARE(totals_.PrintCount, 1);
  // Its preview needs a print in a size of the table.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, OnCard(2, 50, 140));
  QCOMPARE(asker_.asked.back().text, std::string("먼저 수량을 선택해 주십시오!"));
  // Entering the screen again tells nothing new.
  asker_.asked.clear();
  screen_->BuildCards();
  QTest::qWait(20);
  QVERIFY(asker_.asked.empty());
  QCOMPARE(lists_->Cart[0]->Quantity[9], 2);
}

namespace {

// True when the full stop of "3.5..." drawn in the region sits on the digits' baseline: its
// lowest ink row is not below that of the "3" (a hinted small face drops it, reading "3,5").
bool FullStopOnBaseline(const QImage& image, QRect region) {
  const QColor bg = image.pixelColor(region.topLeft());
  auto ink = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return qAbs(c.lightness() - bg.lightness()) > 60;
  };
  // Glyphs as runs of inked columns: the "3" first, the full stop second.
  std::vector<int> bottoms;
  bool inGlyph = false;
  for (int x = region.left(); x <= region.right() && bottoms.size() <= 2; ++x) {
    int bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y)
      if (ink(x, y)) bottom = y;
    if (bottom < 0) {
      inGlyph = false;
      continue;
    }
    if (!inGlyph) bottoms.push_back(bottom);
    inGlyph = true;
    bottoms.back() = std::max(bottoms.back(), bottom);
  }
  return bottoms.size() >= 2 && bottoms[1] <= bottoms[0];
}

QImage TextImage(const QFont& font, const QString& text) {
  QImage image(80, 30, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(4, 20, text);
  return image;
}

}  // namespace

void TestOrderScreen::topPanelUnderTheClientTheme() {
  if (!QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
    QSKIP("the client's Korean face (fonts-nanum) is not installed");
  InstallFonts(*qApp);
  InstallDarkTheme(*qApp);
  testing::TempDir dir;
  testing::WriteMarkedJpeg(dir / "p.jpg", 120, 80, 1);
  AddPhoto(dir / "p.jpg")->Quantity[0] = 2;
  Open();
  // The main window's own rule for these boxes, which left them grey with blank arrows.
  screen_->setStyleSheet(screen_->styleSheet() +
                         QStringLiteral("QFrame#Panel7 QSpinBox { background: rgb(66,66,66); "
                                        "color: silver; border: 1px solid rgb(90,90,90); }"));
  screen_->RecomputeTotals();
  QTest::qWait(50);

  // The bulk boxes read as usable: white, with the cards' blue arrows.
  auto* ed1 = Find<QSpinBox>(screen_.get(), "ed1");
  const QImage box = ed1->grab().toImage();
  QCOMPARE(box.pixelColor(8, box.height() / 2), QColor(Qt::white));
  int blue = 0;
  for (int x = box.width() - 14; x < box.width(); ++x)
    for (int y = 0; y < box.height(); ++y)
      if (qAbs(box.pixelColor(x, y).blue() - 165) < 40 && box.pixelColor(x, y).red() < 120) ++blue;
  QVERIFY2(blue >= 8, qPrintable(QString::number(blue)));

  // "3.5x5" keeps its full stop wherever the order screens show it.
  auto* rb1 = Find<QLabel>(screen_.get(), "rb1");
  QCOMPARE(rb1->text(), QStringLiteral("3.5x5"));
  QVERIFY(FullStopOnBaseline(rb1->grab().toImage(), rb1->rect()));
  const QImage card = Grid()->grab(screen_->Cards()->CardRect(0)).toImage();
  QVERIFY(FullStopOnBaseline(card, QRect(120, 6, 24, 14)));
  TTORDERRESULT confirmation;
  QVERIFY(
      FullStopOnBaseline(TextImage(confirmation.font(), QStringLiteral("3.5")), {0, 0, 80, 30}));
  TTTrim preview(*lists_->Cart[0], sizes_);
  QVERIFY(FullStopOnBaseline(TextImage(preview.font(), QStringLiteral("3.5")), {0, 0, 80, 30}));

  QVERIFY(screen_->TopPanel()->grab().save(ShotPath("order_top_panel.png")));
  QVERIFY(screen_->grab().save(ShotPath("order_screen_client_theme.png")));
}

QTEST_MAIN(TestOrderScreen)
#include "test_order_screen.moc"
