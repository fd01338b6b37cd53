#pragma once
// Lets work on a worker thread ask its questions through an asker of a window's thread: each
// question is shown there by a queued call while the worker waits for the answer. The window
// can hold questions back while a question of its own is open, so boxes never stack.
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "common/message_asker.h"

namespace brimvale {

class CrossThreadAsker : public MessageAsker {
 public:
  // window: whose thread shows the questions; target: the asker that shows them.
  CrossThreadAsker(QObject* window, MessageAsker& target);
  ~CrossThreadAsker() override;  // answers every waiting question with Cancel
  CrossThreadAsker(const CrossThreadAsker&) = delete;
  CrossThreadAsker& operator=(const CrossThreadAsker&) = delete;

  // From a worker: waits for the answer. From the window's thread: asks directly.
  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override;

  // Window thread. While held, questions wait; Release shows those that waited, first
  // asking `answerInstead` whether one still needs showing.
  void Hold();
  void Release();
  // Window thread: every waiting and later question gets Cancel without being shown.
  void Close();

  // A held question that no longer needs showing gets this answer instead (none: shown).
  std::function<std::optional<int>(MessageIcon, MessageButtons)> answerInstead;

 private:
  struct Question {
    std::string caption, text;
    MessageIcon icon;
    MessageButtons buttons;
    std::promise<int> answer;
    bool shown = false;  // window thread only
  };
  void Present(const std::shared_ptr<Question>& q);
  void Answer(const std::shared_ptr<Question>& q, int result);

  QPointer<QObject> window_;
  MessageAsker& target_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Question>> waiting_;  // asked, not yet answered
  bool held_ = false;                              // window thread only
  bool closed_ = false;                            // under mutex_
};

}  // namespace brimvale
