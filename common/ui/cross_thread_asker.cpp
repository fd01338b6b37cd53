#include "common/ui/cross_thread_asker.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace brimvale {

CrossThreadAsker::CrossThreadAsker(QObject* window, MessageAsker& target)
    : window_(window), target_(target) {}

CrossThreadAsker::~CrossThreadAsker() { Close(); }

int CrossThreadAsker::Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                          MessageButtons buttons) {
  if (!window_ || QThread::currentThread() == window_->thread())
    return target_.Ask(caption, text, icon, buttons);
  auto q = std::make_shared<Question>(Question{caption, text, icon, buttons, {}, false});
  std::future<int> answer = q->answer.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return kResultCancel;
    waiting_.push_back(q);
  }
  // A call queued for a window that is gone is dropped; its destructor answers instead.
  QMetaObject::invokeMethod(
      window_, [this, q] { Present(q); }, Qt::QueuedConnection);
  return answer.get();
}

void CrossThreadAsker::Present(const std::shared_ptr<Question>& q) {
  if (held_ || q->shown) return;  // Release shows it; a box open already is not shown twice
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(waiting_.begin(), waiting_.end(), q) == waiting_.end()) return;
  }
  q->shown = true;
  std::optional<int> instead;
  if (answerInstead) instead = answerInstead(q->icon, q->buttons);
  Answer(q, instead ? *instead : target_.Ask(q->caption, q->text, q->icon, q->buttons));
}

void CrossThreadAsker::Answer(const std::shared_ptr<Question>& q, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find(waiting_.begin(), waiting_.end(), q);
  if (it == waiting_.end()) return;
  waiting_.erase(it);
  q->answer.set_value(result);
}

void CrossThreadAsker::Hold() { held_ = true; }

void CrossThreadAsker::Release() {
  held_ = false;
  std::deque<std::shared_ptr<Question>> waited;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waited = waiting_;
  }
  for (const auto& q : waited) Present(q);
}

void CrossThreadAsker::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  for (const auto& q : waiting_) q->answer.set_value(kResultCancel);
  waiting_.clear();
}

}  // namespace brimvale
