// The queued asker between workers and an owner thread that runs posted calls in turn, as a
// window's thread does (also run under ThreadSanitizer).
#include "common/queued_asker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include "support/scripted_asker.h"

namespace brimvale {
namespace {

using testing::ScriptedAsker;

// A thread that runs the calls posted to it, one after the other.
class OwnerThread {
 public:
  OwnerThread() : thread_([this] { Loop(); }) {}
  ~OwnerThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Post(std::function<void()> call) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(std::move(call));
    }
    wake_.notify_all();
  }
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
  // Runs call on this thread and waits until it has run.
  void Run(const std::function<void()>& call) {
    std::promise<void> done;
    Post([&] {
      call();
      done.set_value();
    });
    done.get_future().get();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !calls_.empty(); });
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> calls_;
  bool stop_ = false;
  std::thread thread_;
};

// Records on which thread each box was shown.
struct OwnerAsker : ScriptedAsker {
  explicit OwnerAsker(const OwnerThread& owner) : owner_(owner) {}
  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override {
    if (!owner_.IsCurrent()) ++offThread;
    return ScriptedAsker::Ask(caption, text, icon, buttons);
  }
  int offThread = 0;
  const OwnerThread& owner_;
};

class QueuedAskerTest : public ::testing::Test {
 protected:
  // Calls still queued for the owner run before the asker goes.
  void TearDown() override {
    owner_.Run([] {});
  }

  OwnerThread owner_;
  OwnerAsker target_{owner_};
  QueuedAsker asker_{[this](std::function<void()> call) { owner_.Post(std::move(call)); },
                     [this] { return owner_.IsCurrent(); }, target_};
};

TEST_F(QueuedAskerTest, WorkersQuestionsAreShownOnTheOwnersThreadOneByOne) {
  owner_.Run([&] { target_.answers = {kResultOk, kResultCancel, kResultOk, kResultCancel}; });
  std::vector<std::future<int>> answers;
  for (int i = 0; i < 4; ++i)
    answers.push_back(std::async(std::launch::async, [&, i] {
      return asker_.Ask("c", "q" + std::to_string(i), MessageIcon::Question,
                        MessageButtons::OkCancel);
    }));
  int ok = 0;
  for (auto& a : answers) ok += a.get() == kResultOk;
  EXPECT_EQ(ok, 2);
  owner_.Run([&] {
    EXPECT_EQ(target_.asked.size(), 4u);
    EXPECT_EQ(target_.offThread, 0);
    // Asked on the owner's own thread: straight to the target.
    EXPECT_EQ(asker_.Ask("c", "direct", MessageIcon::Information, MessageButtons::Ok), kResultOk);
    EXPECT_EQ(target_.asked.back().text, "direct");
  });
}

TEST_F(QueuedAskerTest, HeldQuestionsWaitAndClosingAnswersThemWithCancel) {
  owner_.Run([&] {
    asker_.Hold();
    asker_.answerInstead = [](MessageIcon icon, MessageButtons) -> std::optional<int> {
      if (icon == MessageIcon::Warning) return kResultCancel;  // no longer needs showing
      return std::nullopt;
    };
  });
  auto retry = std::async(std::launch::async, [&] {
    return asker_.Ask("c", "retry?", MessageIcon::Question, MessageButtons::OkCancel);
  });
  auto warning = std::async(std::launch::async, [&] {
    return asker_.Ask("c", "failed", MessageIcon::Warning, MessageButtons::Ok);
  });
  // Both wait while held.
  EXPECT_EQ(retry.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  owner_.Run([&] { EXPECT_TRUE(target_.asked.empty()); });
  owner_.Run([&] { asker_.Release(); });
  EXPECT_EQ(retry.get(), kResultOk);
  EXPECT_EQ(warning.get(), kResultCancel);
  owner_.Run([&] {
    ASSERT_EQ(target_.asked.size(), 1u);
    EXPECT_EQ(target_.asked[0].text, "retry?");
    asker_.Hold();
  });

  auto waiting = std::async(std::launch::async, [&] {
    return asker_.Ask("c", "never shown", MessageIcon::Question, MessageButtons::OkCancel);
  });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  owner_.Run([&] { asker_.Close(); });
  EXPECT_EQ(waiting.get(), kResultCancel);
  EXPECT_EQ(asker_.Ask("c", "after", MessageIcon::Question, MessageButtons::OkCancel),
            kResultCancel);
  owner_.Run([&] { EXPECT_EQ(target_.asked.size(), 1u); });
}

}  // namespace
}  // namespace brimvale
