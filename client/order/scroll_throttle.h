#pragma once
// The card area repaints itself whole on every third vertical scroll step only; the steps in
// between leave the scrolling to the view's own painting.
namespace brimvale {

class ScrollRepaintThrottle {
 public:
  static constexpr int kStepsPerRepaint = 3;

  // One vertical scroll step; true when the whole area is to be repainted now.
  bool OnVerticalScroll() {
    if (++count_ < kStepsPerRepaint) return false;
    count_ = 0;
    return true;
  }

 private:
  int count_ = 0;
};

}  // namespace brimvale
