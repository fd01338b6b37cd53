// The title strip's ticker: movement, hold, wrap-around, hover and click.
#include "client/service/notice_ticker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brimvale;

namespace {

std::vector<int> PaintedYs(NoticeTicker& ticker, int ticks) {
  std::vector<int> ys;
  for (int i = 0; i < ticks; ++i) ys.push_back(ticker.Tick().y);
  return ys;
}

}  // namespace

TEST(NoticeTicker, OneNoticeTakesSeventyTwoTicksAndEntersAgain) {
  NoticeTicker ticker;
  EXPECT_EQ(ticker.NoticeY, 38);
  ticker.SetNotices({"a"}, {"http://x/1"});
  ASSERT_TRUE(ticker.TimerOn());

  std::vector<int> expected;
  for (int y = 37; y >= 6; --y) expected.push_back(y);   // 32 ticks rising to the hold
  for (int i = 0; i < 19; ++i) expected.push_back(6);    // 20 paints at 6 in all
  for (int y = 5; y >= -15; --y) expected.push_back(y);  // 21 ticks leaving at the top
  ASSERT_EQ(expected.size(), 72u);
  EXPECT_EQ(PaintedYs(ticker, 72), expected);
  EXPECT_EQ(ticker.LastFrame().text, "a");

  // The same notice enters again from below on the following tick.
  EXPECT_EQ(ticker.Tick().y, 37);
  EXPECT_EQ(ticker.NoticeIndex, 0);
  EXPECT_EQ(ticker.LastFrame().text, "a");
}

TEST(NoticeTicker, NoticesTakeTurnsAndTheFirstComesBack) {
  NoticeTicker ticker;
  ticker.SetNotices({"a", "b"}, {"u1", "u2"});
  PaintedYs(ticker, 72);
  EXPECT_EQ(ticker.Tick().text, "b");
  EXPECT_EQ(ticker.LastFrame().y, 37);
  PaintedYs(ticker, 71);
  const NoticeTicker::Frame& again = ticker.Tick();
  EXPECT_EQ(again.text, "a");
  EXPECT_EQ(again.y, 37);
}

TEST(NoticeTicker, WithoutNoticesNothingRunsOrOpens) {
  NoticeTicker ticker;
  ticker.SetNotices({}, {});
  EXPECT_FALSE(ticker.TimerOn());
  EXPECT_EQ(ticker.Tick().text, "");
  ticker.MouseLeave();
  EXPECT_FALSE(ticker.TimerOn());
  EXPECT_EQ(ticker.Click(), std::nullopt);
  EXPECT_FALSE(ticker.TimerOn());
}

TEST(NoticeTicker, HoverFreezesAndAClickOpensAndMovesAgain) {
  NoticeTicker ticker;
  ticker.SetNotices({"a", "b"}, {"http://x/1", "http://x/2"});
  PaintedYs(ticker, 72 + 10);  // "b" is showing
  ticker.MouseEnter();
  EXPECT_FALSE(ticker.TimerOn());
  EXPECT_EQ(ticker.Click(), "http://x/2");
  EXPECT_TRUE(ticker.TimerOn());  // moving again with the mouse still on the strip
  ticker.MouseLeave();
  EXPECT_TRUE(ticker.TimerOn());
  ticker.MouseEnter();
  ticker.MouseLeave();
  EXPECT_TRUE(ticker.TimerOn());
}

TEST(NoticeTicker, AClickBetweenTheLastLeavingAndTheFirstReturningOpensNothing) {
  NoticeTicker ticker;
  ticker.SetNotices({"a"}, {"http://x/1"});
  EXPECT_EQ(ticker.Click(), "http://x/1");  // before the first tick the first notice counts
  PaintedYs(ticker, 72);
  EXPECT_EQ(ticker.NoticeIndex, 1);
  EXPECT_EQ(ticker.Click(), std::nullopt);
  ticker.Tick();
  EXPECT_EQ(ticker.Click(), "http://x/1");
}

TEST(NoticeTicker, NewNoticesStartOverFromBelow) {
  NoticeTicker ticker;
  ticker.SetNotices({"a"}, {"u"});
  PaintedYs(ticker, 40);
  ticker.SetNotices({"b"}, {"v"});
  EXPECT_EQ(ticker.NoticeY, 38);
  EXPECT_EQ(ticker.HoldTicks, 0);
  EXPECT_EQ(ticker.Tick().y, 37);
}
