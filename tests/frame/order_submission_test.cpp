// A confirmed order after the upload: the cart file goes so the ordered photos are not offered
// again, a failed upload keeps it, the upload list leaves out prints past the size table, and
// a hand-back that cannot be written tells the user the order number.
#include "client/frame/order_submission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "client/order/cart_file.h"
#include "client/order/cart_recovery.h"
#include "client/upload/order_journal.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedAsker;

class OrderSubmissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "work");
    env_.WorkFolder = (tmp_ / "work").string() + "/";
    env_.ConfigFile = (tmp_ / "brimvaleconfig.ini").string();
    env_.UploadInfoOverride = "ORD-9^http://127.0.0.1:9/up^none";
    sizes_.resize(8);
    for (const char* name : {"a.jpg", "b.jpg"}) {
      auto p = std::make_unique<PhotoItem>();
      p->FileName = name;
      p->FullPath = env_.WorkFolder + name;
      std::ofstream(p->FullPath) << "x";  // the cart restores only photos that exist
      lists_.Cart.push_back(lists_.Adopt(std::move(p)));
    }
    lists_.Cart[0]->Quantity[1] = 2;
    lists_.Cart[1]->Quantity[9] = 1;  // past the eight-row table only
    std::ofstream(env_.CartFile(), std::ios::binary) << EncodeCartRecords(lists_.Cart);
  }

  SubmitOutcome Submit(int uploadResult, CartRecovery* recovery = nullptr) {
    return SubmitFetchedOrder(
        {}, lists_, sizes_, env_, info_, asker_, PaperFinish::Glossy,
        [this, uploadResult](const PhotoList& list, const UploadInfo&, PaperFinish,
                             const UploadStart& start) {
          uploaded_ = list;
          start_ = start;
          journalDuringUpload_ = fs::exists(JournalPath());
          return uploadResult;
        },
        opener_, recovery);
  }

  testing::TempDir tmp_;
  Environment env_;
  SizeTable sizes_;
  PhotoLists lists_;
  UploadInfo info_;
  ScriptedAsker asker_;
  PhotoList uploaded_;
  UploadStart start_;
  bool journalDuringUpload_ = false;

  std::string JournalPath() const { return OrderJournalPath(env_.WorkFolder); }
  // A journal of order ORD-1 in which the service accepted the first cart photo as it is now.
  void WriteJournalWithFirstAccepted() {
    OrderJournal j;
    j.OrderNo = "ORD-1";
    j.UploadUrl = "http://127.0.0.1:9/up1";
    j.RedirectUrl = "none";
    const PhotoItem& a = *lists_.Cart[0];
    j.Record(IdentityOf(a.FullPath), SentValuesOf(a, sizes_, "ORD-1", PaperFinish::Glossy), true);
    ASSERT_TRUE(WriteOrderJournal(JournalPath(), j));
  }
  UrlOpener opener_ = [](const std::string&) { return true; };
};

TEST_F(OrderSubmissionTest, SubmittedOrderRemovesTheCartFile) {
  const PhotoList cart = lists_.Cart;
  ASSERT_EQ(Submit(kResultOk), SubmitOutcome::Submitted);
  EXPECT_EQ(uploaded_, PhotoList{cart[0]});
  EXPECT_TRUE(lists_.Cart.empty());
  EXPECT_TRUE(env_.ClosingAfterOrder);
  EXPECT_FALSE(fs::exists(env_.CartFile()));
  EXPECT_TRUE(asker_.asked.empty());
  // The next start finds nothing to offer.
  PhotoLists next;
  LoadCart(next, env_.WorkFolder);
  EXPECT_TRUE(next.Cart.empty());
}

// The session's recovery file holds the cart while it is ordered. Once the order is complete
// nothing may bring the ordered photos back as a recovered cart, which the journal no longer
// guards: a kill at any later moment (before the close empties the file) would otherwise offer
// them for a second, paid order.
TEST_F(OrderSubmissionTest, ACompletedOrderLeavesNoRecoveryFileBehind) {
  for (const bool sessionRuns : {true, false}) {
    SCOPED_TRACE(sessionRuns ? "the session's recovery writer runs" : "only its file is there");
    PhotoLists lists;
    const PhotoList cart = lists_.Cart;
    std::optional<CartRecovery> recovery;
    recovery.emplace(env_.WorkFolder);
    recovery->Start({});
    ASSERT_TRUE(recovery->Check(cart));
    recovery->Writer().Flush();
    if (!sessionRuns) recovery.reset();
    ASSERT_TRUE(LoadCartOrRecovered(lists, env_.WorkFolder));
    lists.ReleaseAll();

    ASSERT_EQ(Submit(kResultOk, recovery ? &*recovery : nullptr), SubmitOutcome::Submitted);
    EXPECT_FALSE(fs::exists(CartRecoveryPath(env_.WorkFolder)));
    EXPECT_FALSE(fs::exists(JournalPath()));
    if (recovery) {
      EXPECT_FALSE(recovery->Check(lists_.Cart)) << "a later tick wrote the cart back";
      recovery->Writer().Flush();
    }
    EXPECT_FALSE(LoadCartOrRecovered(lists, env_.WorkFolder));
    EXPECT_TRUE(lists.Cart.empty());
    lists_.Cart = cart;  // the next case orders it again
    std::ofstream(env_.CartFile(), std::ios::binary) << EncodeCartRecords(lists_.Cart);
  }
}

TEST_F(OrderSubmissionTest, TheJournalLivesFromTheOrderNumberUntilTheHandBack) {
  ASSERT_EQ(Submit(kResultCancel), SubmitOutcome::Stopped);
  EXPECT_TRUE(journalDuringUpload_);
  OrderJournal j;
  ASSERT_EQ(ReadOrderJournal(JournalPath(), j), JournalRead::Read);
  EXPECT_EQ(j.OrderNo, "ORD-9");
  EXPECT_EQ(start_.Journal.UploadUrl, "http://127.0.0.1:9/up");
  ASSERT_EQ(Submit(kResultOk), SubmitOutcome::Submitted);
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(OrderSubmissionTest, AnUnfinishedOrderIsContinuedWithTheRestUnderItsNumber) {
  lists_.Cart[1]->Quantity[0] = 1;
  WriteJournalWithFirstAccepted();
  asker_.answers = {kResultOk};
  const OrderStartChoice choice =
      ChooseOrderStart(lists_, sizes_, env_, PaperFinish::Glossy, asker_);
  ASSERT_EQ(choice.Kind, OrderStartKind::Continue);
  ASSERT_EQ(asker_.asked.size(), 1u);
  EXPECT_EQ(asker_.asked[0].caption, "파일업로드");
  EXPECT_NE(asker_.asked[0].text.find("주문번호 ORD-1"), std::string::npos);
  EXPECT_NE(asker_.asked[0].text.find("사진 2장 중 1장"), std::string::npos)
      << asker_.asked[0].text;

  const PhotoItem* b = lists_.Cart[1];
  ASSERT_EQ(SubmitContinuedOrder(
                choice, lists_, env_, info_, asker_, PaperFinish::Glossy,
                [this](const PhotoList& list, const UploadInfo& info, PaperFinish,
                       const UploadStart& start) {
                  uploaded_ = list;
                  start_ = start;
                  EXPECT_EQ(info.UploadUrl, "http://127.0.0.1:9/up1");
                  return kResultOk;
                },
                [](const std::string&) { return true; }),
            SubmitOutcome::Submitted);
  EXPECT_EQ(uploaded_, PhotoList{const_cast<PhotoItem*>(b)});
  EXPECT_EQ(info_.OrderNo, "ORD-1");
  EXPECT_EQ(start_.DonePhotos, 1);
  EXPECT_EQ(start_.Journal.Photos.size(), 1u);
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_TRUE(env_.ClosingAfterOrder);
}

TEST_F(OrderSubmissionTest, ANewOrderInsteadDropsTheJournal) {
  struct Case {
    const char* name;
    std::function<void()> change;  // after the journal was written
    int answer;
    OrderStartKind kind;
    std::size_t boxes;
    bool journalKept;
  };
  const std::vector<Case> cases = {
      {"declined", [] {}, kResultCancel, OrderStartKind::NewOrder, 1, false},
      {"quantity changed, new order", [this] { lists_.Cart[0]->Quantity[1] = 3; }, kResultOk,
       OrderStartKind::NewOrder, 1, false},
      {"quantity changed, stopped", [this] { lists_.Cart[0]->Quantity[1] = 3; }, kResultCancel,
       OrderStartKind::Stop, 1, true},
      {"removed from the cart", [this] { lists_.Cart.erase(lists_.Cart.begin()); }, kResultOk,
       OrderStartKind::NewOrder, 1, false},
      {"the photo's file changed",
       [this] { std::ofstream(lists_.Cart[0]->FullPath, std::ios::app) << "edited"; }, kResultOk,
       OrderStartKind::NewOrder, 1, false},
  };
  const PhotoList original = lists_.Cart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists_.Cart = original;
    lists_.Cart[0]->Quantity[1] = 2;
    std::ofstream(original[0]->FullPath) << "x";
    asker_ = ScriptedAsker();
    WriteJournalWithFirstAccepted();
    c.change();
    asker_.answers = {c.answer};
    const OrderStartChoice choice =
        ChooseOrderStart(lists_, sizes_, env_, PaperFinish::Glossy, asker_);
    EXPECT_EQ(choice.Kind, c.kind);
    ASSERT_EQ(asker_.asked.size(), c.boxes);
    // The default (Return) keeps the unsent rest: continue it, or stop with the journal kept.
    if (choice.Plan.Kind == ResumeKind::Changed) {
      EXPECT_NE(asker_.asked[0].text.find("(a.jpg)"), std::string::npos) << asker_.asked[0].text;
      EXPECT_EQ(asker_.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
    } else {
      EXPECT_EQ(asker_.asked[0].buttons, MessageButtons::OkCancel);
    }
    EXPECT_EQ(fs::exists(JournalPath()), c.journalKept);
  }

  // A photo the service refused: that order is over, without a question.
  asker_ = ScriptedAsker();
  OrderJournal refused;
  refused.OrderNo = "ORD-2";
  refused.Record(IdentityOf(lists_.Cart[0]->FullPath), {}, false);
  ASSERT_TRUE(WriteOrderJournal(JournalPath(), refused));
  EXPECT_EQ(ChooseOrderStart(lists_, sizes_, env_, PaperFinish::Glossy, asker_).Kind,
            OrderStartKind::NewOrder);
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(OrderSubmissionTest, FailedUploadKeepsCartAndFile) {
  const PhotoList cart = lists_.Cart;
  ASSERT_EQ(Submit(kResultCancel), SubmitOutcome::Stopped);
  EXPECT_EQ(lists_.Cart, cart);
  EXPECT_FALSE(env_.ClosingAfterOrder);
  EXPECT_EQ(fs::file_size(env_.CartFile()), 2 * kPhotoItemBytes);
}

TEST_F(OrderSubmissionTest, WebModeHandBackThatFailsShowsTheOrderNumber) {
  env_.WebMode = true;
  // The configuration file's folder is a plain file: no write can succeed, root or not.
  std::ofstream(tmp_ / "plain") << "x";
  env_.ConfigFile = (tmp_ / "plain" / "brimvaleconfig.ini").string();
  ASSERT_EQ(Submit(kResultOk), SubmitOutcome::Submitted);
  ASSERT_EQ(asker_.asked.size(), 1u);
  EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Warning);
  EXPECT_NE(asker_.asked[0].text.find("ORD-9"), std::string::npos) << asker_.asked[0].text;
  // The order is on the service all the same: it ends as a submitted one.
  EXPECT_TRUE(env_.ClosingAfterOrder);
  EXPECT_FALSE(fs::exists(env_.CartFile()));

  // Written: no message.
  asker_.asked.clear();
  env_.ConfigFile = (tmp_ / "brimvaleconfig.ini").string();
  lists_.Cart.push_back(uploaded_[0]);
  ASSERT_EQ(Submit(kResultOk), SubmitOutcome::Submitted);
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_TRUE(fs::exists(env_.ConfigFile));
}

// The address and the number go to the file in one replacement: a failure leaves the pair
// that was there, never the new address beside the previous order's number.
TEST_F(OrderSubmissionTest, WebModeHandBackWritesBothValuesOrNeither) {
  env_.WebMode = true;
  const std::string before =
      "[sRecirectUrl]\r\nsRecirectUrl=http://old/page\r\n[sOrderNo]\r\nsOrderNo=OLD-1\r\n";
  struct Case {
    const char* what;
    UploadInfo info;
    bool written;
  };
  const Case cases[] = {
      {"both good", {"ORD-2", "", "http://new/page"}, true},
      {"the number cannot be kept", {"ORD\n3", "", "http://new/page"}, false},
      {"the number is no CP949", {"ORD-\xF0\x9F\x98\x80", "", "http://new/page"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFileBytes(env_.ConfigFile,
                            std::vector<unsigned char>(before.begin(), before.end()));
    std::string error;
    EXPECT_EQ(HandBackOrder(env_, c.info, opener_, &error), c.written) << error;
    std::string config;
    ASSERT_TRUE(ReadWholeFile(env_.ConfigFile, config));
    EXPECT_EQ(IniReadValue(config, "sRecirectUrl", "sRecirectUrl"),
              c.written ? c.info.RedirectUrl : "http://old/page");
    EXPECT_EQ(IniReadValue(config, "sOrderNo", "sOrderNo"), c.written ? c.info.OrderNo : "OLD-1");
  }
}

// Outside WebMode the completion page goes to the browser; when none opens, the customer is
// told the order went through, with its number and the page's address.
TEST_F(OrderSubmissionTest, ACompletedOrderWhoseBrowserCannotOpenShowsNumberAndAddress) {
  struct Case {
    const char* what;
    std::string redirect;
    UrlOpener opener;
    bool told;
  };
  const Case cases[] = {
      {"browser opens", "http://127.0.0.1:9/done", [](const std::string&) { return true; }, false},
      {"no browser", "http://127.0.0.1:9/done", [](const std::string&) { return false; }, true},
      {"no opener at all", "http://127.0.0.1:9/done", nullptr, true},
      {"no page to show", "none", [](const std::string&) { return false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    asker_.asked.clear();
    env_.UploadInfoOverride = "ORD-9^http://127.0.0.1:9/up^" + c.redirect;
    opener_ = c.opener;
    ASSERT_EQ(Submit(kResultOk), SubmitOutcome::Submitted);
    EXPECT_TRUE(env_.ClosingAfterOrder);
    if (!c.told) {
      EXPECT_TRUE(asker_.asked.empty());
      continue;
    }
    ASSERT_EQ(asker_.asked.size(), 1u);
    EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Information);
    EXPECT_NE(asker_.asked[0].text.find("ORD-9"), std::string::npos) << asker_.asked[0].text;
    EXPECT_NE(asker_.asked[0].text.find(c.redirect), std::string::npos) << asker_.asked[0].text;
  }
}

}  // namespace
}  // namespace brimvale
