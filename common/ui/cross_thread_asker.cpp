/*
 * Supplies the queued asker with two functions: one posts a call to the window's thread, the other
 * tells whether the current thread is that one.
 */
#include "common/ui/cross_thread_asker.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace brimvale {

CrossThreadAsker::CrossThreadAsker(QObject* window, MessageAsker& target)
    : QueuedAsker(
          [window = QPointer<QObject>(window)](std::function<void()> call) {
            if (window) QMetaObject::invokeMethod(window, std::move(call), Qt::QueuedConnection);
          },
          [window = QPointer<QObject>(window)] {
            // Also true once the window is gone.
            return !window || QThread::currentThread() == window->thread();
          },
          target) {}

}  // namespace brimvale
