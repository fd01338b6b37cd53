/*
 * Moves one caption at a time up the strip, driven by Tick. NoticeY, HoldTicks and NoticeIndex
 * carry the position between ticks, and frame_ keeps what was last handed out for painting.
 */
#include "client/service/notice_ticker.h"

#include <utility>

namespace brimvale {

NoticeTicker::NoticeTicker(int stripHeight)
    : NoticeY(stripHeight + 15), stripHeight_(stripHeight) {}

void NoticeTicker::SetNotices(std::vector<std::string> captions, std::vector<std::string> urls) {
  captions_ = std::move(captions);
  urls_ = std::move(urls);
  NoticeY = stripHeight_ + 15;
  HoldTicks = 0;
  NoticeIndex = 0;
  frame_ = {};
  timerOn_ = !captions_.empty();
}

const NoticeTicker::Frame& NoticeTicker::Tick() {
  if (captions_.empty()) return frame_;
  if (NoticeIndex < 0 || NoticeIndex >= NoticeCount()) {
    NoticeY = stripHeight_ + 15;
    NoticeIndex = 0;
  }
  if (NoticeY == kHoldY) {
    // The twentieth tick at the hold position moves the text on to y = 5, which also ends this
    // branch for the current notice.
    if (++HoldTicks == kHoldLength) {
      NoticeY = kHoldY - 1;
      HoldTicks = 0;
    }
  } else {
    --NoticeY;
  }
  frame_ = {captions_[static_cast<std::size_t>(NoticeIndex)], NoticeY};
  // frame_ was filled before this reset, so the caller still paints the notice at its last
  // position. After the last notice the index stays out of range until the next tick wraps it.
  if (NoticeY == kGoneY) {
    NoticeY = stripHeight_ + 15;
    ++NoticeIndex;
  }
  return frame_;
}

void NoticeTicker::MouseEnter() {
  if (!captions_.empty()) timerOn_ = false;
}

void NoticeTicker::MouseLeave() {
  if (!captions_.empty()) timerOn_ = true;
}

std::optional<std::string> NoticeTicker::Click() {
  if (NoticeIndex < 0 || NoticeIndex >= static_cast<int>(urls_.size())) return std::nullopt;
  timerOn_ = true;
  return urls_[static_cast<std::size_t>(NoticeIndex)];
}

}  // namespace brimvale
