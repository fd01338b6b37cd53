#pragma once
// A message interface that records every box and answers from a script (OK once the script
// runs out), for the frame's logic and window tests.
#include <deque>
#include <string>
#include <vector>

#include "common/message_asker.h"

namespace brimvale::testing {

struct AskedBox {
  std::string caption;
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
};

class ScriptedAsker : public MessageAsker {
 public:
  std::deque<int> answers;
  std::vector<AskedBox> asked;

  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override {
    asked.push_back({caption, text, icon, buttons});
    if (answers.empty()) return kResultOk;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace brimvale::testing
