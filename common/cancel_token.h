#pragma once
// A flag shared between whoever starts a piece of network work and the work itself: the work
// polls it (curl's progress callback) and ends early once it is set.
#include <atomic>
#include <memory>

namespace brimvale {

class CancelToken {
 public:
  CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() const { flag_->store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return flag_->load(std::memory_order_relaxed); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace brimvale
