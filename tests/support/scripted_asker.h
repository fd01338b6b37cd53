#pragma once
// A message interface that records every box and answers from a script (the fallback answer,
// OK unless given, once the script runs out), for logic and window tests.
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
  explicit ScriptedAsker(int fallback = kResultOk) : fallback_(fallback) {}
  std::deque<int> answers;
  std::vector<AskedBox> asked;

  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override {
    asked.push_back({caption, text, icon, buttons});
    if (answers.empty()) return fallback_;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  // "caption|text" of every box, for compact comparisons.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const AskedBox& b : asked) out.push_back(b.caption + "|" + b.text);
    return out;
  }

 private:
  int fallback_;
};

}  // namespace brimvale::testing
