#include "client/frame/screen_steps.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/frame_test_asker.h"

namespace brimvale {
namespace {

using testing::ScriptedAsker;

class ScreenStepsTest : public ::testing::Test {
 protected:
  PhotoItem* Photo(const std::string& name) {
    owned_.push_back(std::make_unique<PhotoItem>());
    PhotoItem* p = owned_.back().get();
    p->FileName = name;
    p->FullPath = "/photos/" + name;
    return p;
  }
  std::vector<std::unique_ptr<PhotoItem>> owned_;
  PhotoLists lists_;
  ScriptedAsker asker_;
};

TEST_F(ScreenStepsTest, RestoredCartQuestionBothWays) {
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::NoCart);
  EXPECT_TRUE(asker_.asked.empty());

  lists_.Cart = {Photo("a.jpg"), Photo("b.jpg"), Photo("c.jpg")};
  asker_.answers = {kResultOk, kResultCancel};
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::Discard);
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::OpenOrder);
  ASSERT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(asker_.asked[0].caption, "브림베일사진인화");
  EXPECT_EQ(asker_.asked[0].text, "장바구니에 3개의 이미지가 있습니다. 삭제하시겠습니까?");
  EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Question);
  EXPECT_EQ(asker_.asked[0].buttons, MessageButtons::OkCancel);
}

TEST_F(ScreenStepsTest, CloseQuestion) {
  EXPECT_EQ(DecideClose(true, false, asker_), CloseDecision::LeaveEditor);
  EXPECT_EQ(DecideClose(true, true, asker_), CloseDecision::LeaveEditor);
  EXPECT_EQ(DecideClose(false, true, asker_), CloseDecision::Allow);
  EXPECT_TRUE(asker_.asked.empty());  // none of these asks
  asker_.answers = {kResultCancel, kResultOk};
  EXPECT_EQ(DecideClose(false, false, asker_), CloseDecision::Refuse);
  EXPECT_EQ(DecideClose(false, false, asker_), CloseDecision::Allow);
  ASSERT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(asker_.asked[0].caption, "브림베일 인화 주문 프로그램");
  EXPECT_EQ(asker_.asked[0].text, "인화 프로그램을 종료 하시겠습니까?");
}

TEST_F(ScreenStepsTest, StepToOrderRefusals) {
  EXPECT_FALSE(CanStepToOrder(lists_, false, asker_));
  EXPECT_FALSE(CanStepToOrder(lists_, true, asker_));  // nothing selected comes first
  lists_.SelectBox = {Photo("a.jpg")};
  EXPECT_FALSE(CanStepToOrder(lists_, true, asker_));
  EXPECT_TRUE(CanStepToOrder(lists_, false, asker_));
  ASSERT_EQ(asker_.asked.size(), 3u);
  EXPECT_EQ(asker_.asked[0].caption, "사진인화");
  EXPECT_EQ(asker_.asked[0].text, "선택된 사진이 없습니다. 인화할 사진을 먼저 선택해 주세요.");
  EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Information);
  EXPECT_EQ(asker_.asked[2].caption, "브림베일사진인화");
  EXPECT_EQ(asker_.asked[2].text, "편집창을 먼저 닫아주세요");
}

TEST_F(ScreenStepsTest, TransferAppendsBehindTheCartAndEmptiesTheBox) {
  PhotoItem* old = Photo("old.jpg");
  old->HasCard = true;
  lists_.Cart = {old};
  PhotoItem* a = Photo("a.jpg");
  PhotoItem* b = Photo("b.jpg");
  PhotoItem* carded = Photo("carded.jpg");
  carded->HasCard = true;
  lists_.SelectBox = {a, carded, b};
  TransferToCart(lists_);
  EXPECT_EQ(lists_.Cart, (PhotoList{old, a, b}));
  EXPECT_TRUE(lists_.SelectBox.empty());
}

TEST_F(ScreenStepsTest, EmptyCartAsksAndClearsQuantitiesOnly) {
  PhotoItem* a = Photo("a.jpg");
  a->HasCard = true;
  a->CardIndex = 0;
  a->Quantity[0] = 3;
  a->CropLeft[0] = 17;
  a->PaperType = kImageFullBorder;
  lists_.Cart = {a};
  asker_.answers = {kResultCancel, kResultOk};
  EXPECT_FALSE(EmptyCart(lists_, asker_));
  EXPECT_EQ(lists_.Cart.size(), 1u);
  EXPECT_EQ(a->Quantity[0], 3);
  EXPECT_TRUE(EmptyCart(lists_, asker_));
  EXPECT_TRUE(lists_.Cart.empty());
  EXPECT_FALSE(a->HasCard);
  EXPECT_EQ(a->CardIndex, -1);
  EXPECT_EQ(a->Quantity[0], 0);
  EXPECT_EQ(a->CropLeft[0], 17);
  EXPECT_EQ(a->PaperType, kImageFullBorder);
  EXPECT_EQ(asker_.asked[0].caption, "사진인화");
  EXPECT_EQ(asker_.asked[0].text, "장바구니의 모든 이미지를 삭제하시겠습니까?");
}

TEST_F(ScreenStepsTest, OrderQuantityChecks) {
  EXPECT_FALSE(CheckOrderQuantities(lists_, 0, 8, asker_));
  EXPECT_EQ(asker_.asked.back().text, "인화할 사진의 장수를 먼저 설정해주세요.");

  PhotoItem* a = Photo("a.jpg");
  PhotoItem* b = Photo("b.jpg");
  PhotoItem* c = Photo("c.jpg");
  a->Quantity[1] = 2;
  b->Quantity[0] = -4;  // negative entries do not count
  c->Quantity[9] = 5;   // beyond the table's eight sizes: not counted
  lists_.Cart = {a, b, c};
  EXPECT_FALSE(CheckOrderQuantities(lists_, 2, 8, asker_));
  EXPECT_EQ(asker_.asked.back().text,
            "수량입력이 안된 이미지가 있습니다.인화를 원치 않으시면 장바구니에서 삭제해주세요!\r"
            "b.jpg,c.jpg");
  EXPECT_EQ(asker_.asked.back().caption, "브림베일사진인화");
  EXPECT_TRUE(CheckOrderQuantities(lists_, 7, 10, asker_) == false);  // b still has none
  b->Quantity[0] = 1;
  std::size_t before = asker_.asked.size();
  EXPECT_TRUE(CheckOrderQuantities(lists_, 8, 10, asker_));
  EXPECT_EQ(asker_.asked.size(), before);
}

}  // namespace
}  // namespace brimvale
