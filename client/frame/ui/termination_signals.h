#pragma once
// SIGINT, SIGTERM and SIGHUP end the client's event loop instead of killing it outright, so
// that main can still run the close sequence (the cart is kept for the next run).
class QCoreApplication;

namespace brimvale {

void QuitOnTerminationSignals(QCoreApplication& app);

}  // namespace brimvale
