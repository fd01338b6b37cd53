#pragma once
// The notice ticker of the title strip as plain state: each notice enters from below the
// strip, rises one pixel per tick, stands at y = 6 for 20 ticks, rises out at the top, and
// the next one enters. The strip widget paints LastFrame() and runs its timer while
// TimerOn() says so.
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

class NoticeTicker {
 public:
  static constexpr int kStripWidth = 436;
  static constexpr int kStripHeight = 23;
  static constexpr int kTickMs = 50;
  static constexpr int kTextLeft = 10;
  static constexpr int kHoldY = 6;
  static constexpr int kHoldLength = 20;
  static constexpr int kGoneY = -15;  // top edge at which a notice has left the strip

  struct Frame {
    std::string text;  // empty: nothing painted yet
    int y = 0;         // top edge of the text
  };

  explicit NoticeTicker(int stripHeight = kStripHeight);

  // Replaces the notices (parallel lists) and starts over; the timer runs when there is one.
  void SetNotices(std::vector<std::string> captions, std::vector<std::string> urls);

  // One timer tick: moves the text and returns the frame to paint. Nothing moves without
  // notices.
  const Frame& Tick();

  // The mouse over the strip freezes the text; leaving lets it move again.
  void MouseEnter();
  void MouseLeave();

  // A click on the strip: the address of the notice showing, when there is one (between
  // the last notice leaving and the first coming back there is none). The text moves again
  // afterwards even with the mouse still on the strip.
  std::optional<std::string> Click();

  bool TimerOn() const { return timerOn_; }
  int NoticeCount() const { return static_cast<int>(captions_.size()); }
  const Frame& LastFrame() const { return frame_; }

  int NoticeY;
  int HoldTicks = 0;
  int NoticeIndex = 0;

 private:
  int stripHeight_;
  bool timerOn_ = false;
  std::vector<std::string> captions_;
  std::vector<std::string> urls_;
  Frame frame_;
};

}  // namespace brimvale
