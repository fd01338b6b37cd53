/*
 * Runs three questions of the main window against a scripted asker, which gives prepared answers
 * in order and records each box it is asked to show. The tests check the decision and the recorded
 * boxes together. The record grows over a whole test, so its indexes follow the order of the
 * calls.
 */
#include "client/frame/screen_steps.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/step_fixture.h"

namespace brimvale {
namespace {

using ScreenStepsTest = testing::StepFixture;

TEST_F(ScreenStepsTest, RestoredCartQuestionBothWays) {
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::NoCart);
  EXPECT_TRUE(asker_.asked.empty());

  lists_.Cart = {Photo("a.jpg"), Photo("b.jpg"), Photo("c.jpg")};
  asker_.answers = {kResultOk, kResultCancel};
  // OK agrees to the deletion, so it discards the cart; Cancel goes on to the order with it.
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::Discard);
  EXPECT_EQ(AskAboutRestoredCart(lists_, asker_), RestoredCartAnswer::OpenOrder);
  ASSERT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(asker_.asked[0].caption, "브림베일사진인화");
  EXPECT_EQ(asker_.asked[0].text, "장바구니에 3개의 이미지가 있습니다. 삭제하시겠습니까?");
  EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Question);
  // Return on the question after a crash keeps the recovered cart.
  EXPECT_EQ(asker_.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
}

TEST_F(ScreenStepsTest, CloseQuestion) {
  // The first flag decides alone, whatever the second says; the second only skips the question
  // once the first is false.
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
  // Three refusals made three boxes and the allowed step made none, so index 2 is the refusal with
  // a photo selected.
  ASSERT_EQ(asker_.asked.size(), 3u);
  EXPECT_EQ(asker_.asked[0].caption, "사진인화");
  EXPECT_EQ(asker_.asked[0].text, "선택된 사진이 없습니다. 인화할 사진을 먼저 선택해 주세요.");
  EXPECT_EQ(asker_.asked[0].icon, MessageIcon::Information);
  EXPECT_EQ(asker_.asked[2].caption, "브림베일사진인화");
  EXPECT_EQ(asker_.asked[2].text, "편집창을 먼저 닫아주세요");
}

}  // namespace
}  // namespace brimvale
