#pragma once
// The message interface answered by real message boxes owned by a window.
#include <QPointer>
#include <QWidget>

#include "common/message_asker.h"

namespace brimvale {

class QtMessageAsker : public MessageAsker {
 public:
  explicit QtMessageAsker(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace brimvale
