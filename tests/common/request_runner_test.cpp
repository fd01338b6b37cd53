/*
 * Checks that RequestRunner works on another thread but hands progress and results over as calls
 * for its owner to run. OwnerQueue plays that owner: the function from Deliver stores calls under
 * a lock, and RunNext runs them on the test's thread, so a test decides when a delivery happens.
 * This makes it possible to cancel between the queuing of a result and its delivery. The queue is
 * declared before the runner in each test, so it outlives the worker that posts to it.
 */
#include "common/request_runner.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace brimvale {
namespace {

// The owner's thread, played by the test: delivered calls wait in a queue until it runs them.
struct OwnerQueue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> calls;

  RequestRunner::Deliver Deliver() {
    return [this](std::function<void()> call) {
      std::lock_guard<std::mutex> lock(m);
      calls.push_back(std::move(call));
      cv.notify_all();
    };
  }
  // Waits for `count` queued calls and runs them on this thread.
  void RunNext(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(m);
        // Waits without a time limit, so asking for more calls than the runner posts hangs the
        // test instead of failing it.
        cv.wait(lock, [this] { return !calls.empty(); });
        call = std::move(calls.front());
        calls.pop_front();
      }
      // Runs with the mutex released, because a call that queued another one would otherwise lock
      // the same std::mutex twice.
      call();
    }
  }
};

TEST(RequestRunner, ResultAndProgressArriveOnTheOwnersThread) {
  OwnerQueue owner;
  const auto ownerThread = std::this_thread::get_id();
  std::vector<std::int64_t> progress;
  int result = 0;
  bool onOwner = false;
  {
    RequestRunner runner(owner.Deliver());
    runner.Run<int>(
        [ownerThread](const CancelToken&, const RequestRunner::Progress& report) {
          EXPECT_NE(std::this_thread::get_id(), ownerThread);
          report(1, 2);
          report(2, 2);
          return 42;
        },
        [&](int r) {
          result = r;
          onOwner = std::this_thread::get_id() == ownerThread;
        },
        [&](std::int64_t done, std::int64_t) { progress.push_back(done); });
    // Two progress reports and the result make three calls. They run before the block ends, since
    // destroying the runner cancels the request.
    owner.RunNext(3);
  }
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(onOwner);
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2}));
}

TEST(RequestRunner, CancelledWorkEndsAndDeliversNothing) {
  OwnerQueue owner;
  bool delivered = false;
  std::atomic<bool> started{false};
  {
    RequestRunner runner(owner.Deliver());
    runner.Run<int>(
        [&](const CancelToken& cancel, const RequestRunner::Progress&) {
          started = true;
          while (!cancel.Cancelled()) std::this_thread::yield();
          return 1;
        },
        [&](int) { delivered = true; });
    while (!started) std::this_thread::yield();
    // Destruction cancels and waits for the worker.
  }
  std::lock_guard<std::mutex> lock(owner.m);
  for (auto& call : owner.calls) call();
  EXPECT_FALSE(delivered);
}

TEST(RequestRunner, AResultQueuedBeforeTheCancelIsDropped) {
  OwnerQueue owner;
  bool delivered = false;
  RequestRunner runner(owner.Deliver());
  runner.Run<int>([](const CancelToken&, const RequestRunner::Progress&) { return 1; },
                  [&](int) { delivered = true; });
  {
    std::unique_lock<std::mutex> lock(owner.m);
    owner.cv.wait(lock, [&] { return !owner.calls.empty(); });
  }
  // The wait above fixes the order: the result is already queued when the cancel comes, so it has
  // to be dropped when the call runs, not when it is posted.
  runner.Cancel();
  owner.RunNext(1);
  EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace brimvale
