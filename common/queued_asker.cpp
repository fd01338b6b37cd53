/*
 * Carries a worker's question to the owner's thread and the answer back through a promise. Ask
 * puts the question in waiting_ and posts Present, which shows it and hands the result to Answer.
 * Being in waiting_ means still unanswered: whoever takes a question out, under mutex_, has set or
 * sets its promise.
 */
#include "common/queued_asker.h"

#include <algorithm>

namespace brimvale {

QueuedAsker::QueuedAsker(Post post, OnOwnerThread onOwnerThread, MessageAsker& target)
    : post_(std::move(post)), onOwnerThread_(std::move(onOwnerThread)), target_(target) {}

QueuedAsker::~QueuedAsker() { Close(); }

int QueuedAsker::Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                     MessageButtons buttons) {
  if (onOwnerThread_()) return target_.Ask(caption, text, icon, buttons);
  auto q = std::make_shared<Question>(Question{caption, text, icon, buttons, {}, false});
  std::future<int> answer = q->answer.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested under the same lock as the push, so a question is either refused here or found by
    // Close; otherwise its worker could wait forever.
    if (closed_) return kResultCancel;
    waiting_.push_back(q);
  }
  post_([this, q] { Present(q); });
  return answer.get();
}

void QueuedAsker::Present(const std::shared_ptr<Question>& q) {
  if (held_) return;  // Release shows it
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(waiting_.begin(), waiting_.end(), q) == waiting_.end()) return;
  }
  if (q->shown) return;  // a box open already is not shown twice
  q->shown = true;
  std::optional<int> instead;
  if (answerInstead) instead = answerInstead(q->icon, q->buttons);
  // mutex_ is not held while the box is open, so Ask and Close can still take it.
  Answer(q, instead ? *instead : target_.Ask(q->caption, q->text, q->icon, q->buttons));
}

void QueuedAsker::Answer(const std::shared_ptr<Question>& q, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find(waiting_.begin(), waiting_.end(), q);
  // Close may have answered meanwhile, and setting a promise twice throws.
  if (it == waiting_.end()) return;
  waiting_.erase(it);
  q->answer.set_value(result);
}

void QueuedAsker::Hold() { held_ = true; }

void QueuedAsker::Release() {
  held_ = false;
  std::deque<std::shared_ptr<Question>> waited;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, because Present locks mutex_ itself and Answer erases from waiting_.
    waited = waiting_;
  }
  for (const auto& q : waited) Present(q);
}

void QueuedAsker::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  for (const auto& q : waiting_) q->answer.set_value(kResultCancel);
  waiting_.clear();
}

}  // namespace brimvale
