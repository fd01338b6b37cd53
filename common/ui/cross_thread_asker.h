#pragma once
// The queued asker for a window: questions of a worker are shown on the window's thread by
// queued calls. A call queued for a window that is gone is dropped; the asker's destructor
// then answers.
#include <QObject>

#include "common/queued_asker.h"

namespace brimvale {

class CrossThreadAsker : public QueuedAsker {
 public:
  // window: whose thread shows the questions; target: the asker that shows them.
  CrossThreadAsker(QObject* window, MessageAsker& target);
};

}  // namespace brimvale
