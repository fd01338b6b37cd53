// The order workflow in the main window: a kept restored cart with its totals, the checks of
// the order button, the paper-full warning asked once, the confirmation's rows and total, the
// upload window replaced by a double, and the hand-back (WebMode file, else the browser).
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "client/frame/open_in_browser.h"
#include "client/frame/order_submission.h"
#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/tt_explore.h"
#include "client/order/cart_file.h"
#include "client/order/ui/order_card_area.h"
#include "client/order/ui/order_screen.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

namespace fs = std::filesystem;
using namespace brimvale;
using brimvale::testing::ScriptedAsker;
using brimvale::testing::TempDir;

namespace {

// The main window's start-up continuation (500 ms after the documents are in).
constexpr const char* kStartupContinuation = "Timer1";
// The order confirmation's Cancel button.
constexpr const char* kConfirmationCancel = "ImageButton3";

// A real JPEG large enough for the first five sizes.
void WritePhoto(const fs::path& file) { brimvale::testing::WriteSolidJpeg(file, 1300, 1000); }

using brimvale::testing::Find;

struct CartPhoto {
  std::string name;
  std::vector<std::pair<int, int>> quantities;  // size row, prints
  int paperType = 0;
};

}  // namespace

class TestOrderWorkflow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void keptCartShowsItsTotalsAndCards();
  void orderChecksConfirmationAndWebModeHandBack();
  void failedUploadKeepsTheOrderScreen();
  void browserHandBackAndNone();

 private:
  void PrepareCart(const std::vector<CartPhoto>& photos);
  TTExplore* StartWithKeptCart(std::vector<std::string> args = {});
  OrderScreen* Order() { return Find<OrderScreen>(windows_.main, "pnOrder"); }
  // Answers the confirmation dialog once it is open: records its rows and total, then presses.
  void AnswerConfirmation(const char* button);

  std::unique_ptr<TempDir> tmp_;
  ScriptedAsker asker_;
  StartupWindows windows_;
  std::vector<std::string> opened_;
  QStringList rows_;
  QString total_;
  std::vector<std::string> uploaded_;
  int uploadResult_ = kResultOk;
  PaperFinish finish_ = PaperFinish::Glossy;
};

void TestOrderWorkflow::init() {
  tmp_ = brimvale::testing::MakeClientHome();
  asker_ = ScriptedAsker();
  opened_.clear();
  rows_.clear();
  total_.clear();
  uploaded_.clear();
  uploadResult_ = kResultOk;
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) WritePhoto(tmp_->path() / "photos" / n);
}

void TestOrderWorkflow::cleanup() {
  delete windows_.main.data();
  windows_ = {};
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tmp_.reset();
}

void TestOrderWorkflow::PrepareCart(const std::vector<CartPhoto>& photos) {
  std::vector<std::unique_ptr<PhotoItem>> items;
  PhotoList cart;
  for (const CartPhoto& c : photos) {
    auto p = std::make_unique<PhotoItem>();
    p->FileName = c.name;
    p->FolderPath = (tmp_->path() / "photos").string() + "/";
    p->FullPath = p->FolderPath + c.name;
    p->Width = 1300;
    p->Height = 1000;
    p->PaperType = c.paperType;
    p->Quality = {2, 2, 2, 2, 1, 0, 0, 0};
    for (auto [row, count] : c.quantities) p->Quantity[row] = count;
    cart.push_back(p.get());
    items.push_back(std::move(p));
  }
  fs::path work = tmp_->path() / "data" / "brimvale";
  fs::create_directories(work);
  std::ofstream(work / "order.bin", std::ios::binary) << EncodeCartRecords(cart);
}

TTExplore* TestOrderWorkflow::StartWithKeptCart(std::vector<std::string> args) {
  TTExplore::Options options;
  options.inputs.ProgramFile = (tmp_->path() / "program" / "Brimvale").string();
  options.inputs.LocalAppData = (tmp_->path() / "data").string();
  options.inputs.Arguments = std::move(args);
  options.asker = &asker_;
  options.settings = brimvale::testing::ClientSettings(*tmp_);
  options.startFolder = QString::fromStdString((tmp_->path() / "photos").string());
  options.openInBrowser = [this](const std::string& a) {
    opened_.push_back(a);
    return true;
  };
  options.uploadWindow = [this](const PhotoList& list, const UploadInfo& info, PaperFinish finish,
                                const UploadStart&) {
    uploaded_.clear();
    finish_ = finish;
    for (const PhotoItem* p : list) uploaded_.push_back(info.OrderNo + ":" + p->FileName);
    return uploadResult_;
  };
  windows_ = CreateStartupWindows(std::move(options));
  windows_.main->show();
  asker_.answers = {kResultCancel};  // keep the restored cart: the order screen opens
  TTExplore* w = windows_.main;
  if (!QTest::qWaitFor([w] { return w->Session().DocumentsReady(); }, 10000))
    qFatal("the service documents did not come in");
  QTimer* timer = w->findChild<QTimer*>(QLatin1String(kStartupContinuation));
  if (!QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000))
    qFatal("no start-up continuation");
  // The order screen is built once the wait picture has shown.
  if (!QTest::qWaitFor([w] { return w->CurrentScreen() == TTExplore::Screen::Order; }, 5000))
    qFatal("the order screen did not open");
  asker_.asked.clear();
  return windows_.main;
}

void TestOrderWorkflow::AnswerConfirmation(const char* button) {
  QTimer::singleShot(0, this, [this, button] {
    QWidget* dialog = nullptr;
    if (!QTest::qWaitFor(
            [&dialog] {
              dialog = QApplication::activeModalWidget();
              return dialog && dialog->objectName() == QLatin1String("TTORDERRESULT");
            },
            3000))
      qFatal("the confirmation did not open");
    auto* list = Find<QTableWidget>(dialog, "lvList");
    for (int r = 0; r < list->rowCount(); ++r)
      rows_ << list->item(r, 0)->text() + QLatin1Char('=') + list->item(r, 1)->text();
    total_ = Find<QLabel>(dialog, "lbLocalStatus")->text();
    QDir().mkpath(QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots"));
    dialog->grab().save(QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/order_confirmation.png"));
    if (QLatin1String(button) == QLatin1String("close"))
      dialog->close();
    else
      Find<QPushButton>(dialog, button)->click();
  });
}

void TestOrderWorkflow::keptCartShowsItsTotalsAndCards() {
  PrepareCart({{"a.jpg", {{0, 2}}}, {"b.jpg", {{7, 1}}}});
  TTExplore* w = StartWithKeptCart();
  QVERIFY(Find<QWidget>(w, "pnOrder")->isVisible());
  QCOMPARE(w->Session().Totals().PrintCount, 3);
  QCOMPARE(Find<QLabel>(w, "lbCountTotal")->text(), QStringLiteral("2"));
  QCOMPARE(Find<QLabel>(w, "lbDisOrdercount")->text(), QStringLiteral("1"));
  QCOMPARE(Find<QLabel>(w, "lbOrderPay")->text(), QStringLiteral("5,400"));
  QCOMPARE(Order()->Cards()->CardCount(), 2);
  // The loader's notices repaint the cards once the thumbnails are made.
  PhotoList& cart = w->Session().Lists().Cart;
  QTRY_VERIFY_WITH_TIMEOUT(cart[0]->IsThumbReady() && cart[1]->IsThumbReady(), 10000);
  QTest::qWait(100);
  QDir().mkpath(QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots"));
  w->grab().save(QStringLiteral(BRIMVALE_BINARY_DIR "/screenshots/main_window_order.png"));

  // Emptying the cart: no cards, totals 0.
  asker_.answers = {kResultOk};
  w->btnOderDelClick();
  QCOMPARE(Order()->Cards()->CardCount(), 0);
  QCOMPARE(Find<QLabel>(w, "lbOrderPay")->text(), QStringLiteral("0"));
  QCOMPARE(Find<QLabel>(w, "lbCountTotal")->text(), QStringLiteral("0"));
}

void TestOrderWorkflow::orderChecksConfirmationAndWebModeHandBack() {
  PrepareCart({{"a.jpg", {{0, 3}}}, {"b.jpg", {}}, {"c.jpg", {}, 2}});
  QPointer<TTExplore> w =
      StartWithKeptCart({"w", "ORD-77^http://127.0.0.1:9/up^http://127.0.0.1:9/done"});
  PhotoList& cart = w->Session().Lists().Cart;
  QCOMPARE(cart.size(), 3u);

  // Photos without any print are named.
  w->btnOderNextClick();
  QCOMPARE(asker_.asked.back().caption, std::string("브림베일사진인화"));
  QCOMPARE(asker_.asked.back().text,
           std::string("수량입력이 안된 이미지가 있습니다.인화를 원치 않으시면 장바구니에서 "
                       "삭제해주세요!\rb.jpg,c.jpg"));

  cart[1]->Quantity[4] = 1000;
  cart[2]->Quantity[4] = 200;
  Order()->RecomputeTotals();
  // The paper-full warning (a and b are paper-full) is asked once; Cancel changes nothing.
  asker_.asked.clear();
  asker_.answers = {kResultCancel};
  w->btnOderNextClick();
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(QString::fromStdString(asker_.asked[0].caption), QStringLiteral("브림베일사진인화"));
  QVERIFY(asker_.asked[0].text.rfind("인화지풀로 주문하실 경우", 0) == 0);
  QCOMPARE(asker_.asked[0].buttons, MessageButtons::OkCancel);
  QVERIFY(uploaded_.empty());
  QVERIFY(w->isVisible());

  // The confirmation's Cancel stops as well.
  asker_.asked.clear();
  AnswerConfirmation(kConfirmationCancel);
  w->btnOderNextClick();
  QCOMPARE(asker_.asked.size(), 1u);
  QCOMPARE(rows_, (QStringList{QStringLiteral("3.5x5=3"), QStringLiteral("8x10=1,200")}));
  QCOMPARE(total_, QStringLiteral("1,203장"));
  QVERIFY(uploaded_.empty());

  // OK: the upload window gets the photos with prints; the order number goes to the file.
  AnswerConfirmation("btnOK");
  w->btnOderNextClick();
  QCOMPARE(uploaded_, (std::vector<std::string>{"ORD-77:a.jpg", "ORD-77:b.jpg", "ORD-77:c.jpg"}));
  QVERIFY(opened_.empty());  // never the browser in WebMode
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w);  // the window closed without a question
  std::string config;
  QVERIFY(ReadWholeFile((tmp_->path() / "program" / "brimvaleconfig.ini").string(), config));
  QCOMPARE(IniReadValue(config, "sRecirectUrl", "sRecirectUrl").value_or("?"),
           std::string("http://127.0.0.1:9/done"));
  QCOMPARE(IniReadValue(config, "sOrderNo", "sOrderNo").value_or("?"), std::string("ORD-77"));
  QVERIFY(config.find("sRecirectUrl") < config.find("sOrderNo"));
  // The cart file is gone: the next start does not offer the ordered photos again.
  QVERIFY(!fs::exists(tmp_->path() / "data" / "brimvale" / "order.bin"));
}

void TestOrderWorkflow::failedUploadKeepsTheOrderScreen() {
  PrepareCart({{"a.jpg", {{1, 1}}, 2}});
  TTExplore* w = StartWithKeptCart({"x", "ORD-1^http://127.0.0.1:9/up"});
  uploadResult_ = kResultCancel;
  AnswerConfirmation("btnOK");
  w->btnOderNextClick();
  QVERIFY(asker_.asked.empty());  // image-full only: no warning
  QCOMPARE(rows_, QStringList{QStringLiteral("D4=1")});
  QCOMPARE(uploaded_, std::vector<std::string>{"ORD-1:a.jpg"});
  QCOMPARE(finish_, PaperFinish::Glossy);
  QVERIFY(w->isVisible());
  QCOMPARE(w->Session().Lists().Cart.size(), 1u);
  QVERIFY(!w->Session().Env().ClosingAfterOrder);
  QVERIFY(Find<QWidget>(w, "sbSelect")->isVisible());
  QVERIFY(opened_.empty());

  // An order that cannot get its UploadInfo stops with the document's message.
  w->Session().Env().UploadInfoOverride.clear();  // the service is not there
  AnswerConfirmation("btnOK");
  asker_.asked.clear();
  w->btnOderNextClick();
  // The document is fetched on a worker; its failure is told once it is in.
  QTRY_VERIFY_WITH_TIMEOUT(!asker_.asked.empty(), 30000);
  QCOMPARE(asker_.asked.back().caption, std::string("파일업로드"));
  QVERIFY(w->isVisible());
}

void TestOrderWorkflow::browserHandBackAndNone() {
  PrepareCart({{"a.jpg", {{1, 1}}, 2}});
  QPointer<TTExplore> w =
      StartWithKeptCart({"x", "ORD-5^http://127.0.0.1:9/up^http://127.0.0.1:9/thanks"});
  AnswerConfirmation("btnOK");
  w->btnOderNextClick();
  QCOMPARE(opened_, std::vector<std::string>{"http://127.0.0.1:9/thanks"});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w);
  QVERIFY(!fs::exists(tmp_->path() / "program" / "brimvaleconfig.ini"));
  windows_ = {};

  // "none" opens nothing, and the program still closes.
  opened_.clear();
  PrepareCart({{"a.jpg", {{1, 1}}, 2}});
  w = StartWithKeptCart({"x", "ORD-6^http://127.0.0.1:9/up^none"});
  AnswerConfirmation("btnOK");
  w->btnOderNextClick();
  QVERIFY(opened_.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!w);
}

QTEST_MAIN(TestOrderWorkflow)
#include "test_order_workflow.moc"
