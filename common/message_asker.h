#pragma once
// Every message box of the programs goes through this interface: the windows answer with a
// real box, the tests with scripted answers.
#include <string>

namespace brimvale {

enum class MessageIcon { Question, Information, Warning, Error };
// The first button named is the default (Return) unless the name says otherwise. A question
// whose OK destroys something (the cart, a photo, work not yet saved, an order's unsent rest)
// makes the keeping answer the default, so a hasty Return loses nothing.
enum class MessageButtons { Ok, OkCancel, OkCancelDefaultCancel };
inline bool HasCancel(MessageButtons buttons) { return buttons != MessageButtons::Ok; }

// Dialog results: 1 for OK or success, 2 for cancel or failure.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

class MessageAsker {
 public:
  virtual ~MessageAsker() = default;
  // Shows caption and text (UTF-8) and returns kResultOk or kResultCancel.
  virtual int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                  MessageButtons buttons) = 0;
};

}  // namespace brimvale
