#pragma once
// Lets work on a worker thread ask its questions through an asker that belongs to another
// thread (a window's): each question is handed to that thread by `post` while the worker
// waits for the answer. The owner can hold questions back while a question of its own is
// open, so boxes never stack. Plain C++: how a call reaches the owner's thread is given.
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/message_asker.h"

namespace brimvale {

class QueuedAsker : public MessageAsker {
 public:
  // Runs a call on the owner's thread, later; a call it cannot deliver is dropped (Close
  // answers the question then).
  using Post = std::function<void(std::function<void()>)>;
  // True on the owner's thread (or when there is no owner any more): questions asked there
  // go to target at once.
  using OnOwnerThread = std::function<bool()>;

  QueuedAsker(Post post, OnOwnerThread onOwnerThread, MessageAsker& target);
  ~QueuedAsker() override;  // answers every waiting question with Cancel
  QueuedAsker(const QueuedAsker&) = delete;
  QueuedAsker& operator=(const QueuedAsker&) = delete;

  // From a worker: waits for the answer. From the owner's thread: asks directly.
  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override;

  // Owner's thread. While held, questions wait; Release shows those that waited, first
  // asking `answerInstead` whether one still needs showing.
  void Hold();
  void Release();
  // Owner's thread: every waiting and later question gets Cancel without being shown.
  void Close();

  // A held question that no longer needs showing gets this answer instead (none: shown).
  std::function<std::optional<int>(MessageIcon, MessageButtons)> answerInstead;

 private:
  struct Question {
    std::string caption, text;
    MessageIcon icon;
    MessageButtons buttons;
    std::promise<int> answer;
    bool shown = false;  // owner's thread only
  };
  void Present(const std::shared_ptr<Question>& q);
  void Answer(const std::shared_ptr<Question>& q, int result);

  Post post_;
  OnOwnerThread onOwnerThread_;
  MessageAsker& target_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Question>> waiting_;  // asked, not yet answered
  bool held_ = false;                              // owner's thread only
  bool closed_ = false;                            // under mutex_
};

}  // namespace brimvale
