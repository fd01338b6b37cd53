#pragma once
// Delivery of a request runner's results onto a QObject's thread by a queued call. A call
// queued for a receiver that is gone by then is dropped.
#include <QMetaObject>
#include <QObject>

#include "common/request_runner.h"

namespace brimvale {

inline RequestRunner::Deliver QueuedDeliveryTo(QObject* receiver) {
  return [receiver](std::function<void()> call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
  };
}

}  // namespace brimvale
