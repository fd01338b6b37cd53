#pragma once
// The thumbnail loader's notices as events posted to the main window: 0x0E35 repaints the
// visible photo lists, 0x0E36 the order cards (carrying the record's CardIndex).
#include <QEvent>
#include <cstdint>

#include "client/library/thumbnail_loader.h"

namespace brimvale {

inline const QEvent::Type kListsChangedEvent = static_cast<QEvent::Type>(MsgListsChanged);
inline const QEvent::Type kCardChangedEvent = static_cast<QEvent::Type>(MsgCardChanged);

class LoaderEvent : public QEvent {
 public:
  LoaderEvent(int message, std::int32_t param)
      : QEvent(static_cast<QEvent::Type>(message)), param_(param) {}
  std::int32_t Param() const { return param_; }

 private:
  std::int32_t param_;
};

}  // namespace brimvale
