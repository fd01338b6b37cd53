#pragma once
// SIGINT, SIGTERM and SIGHUP end the client's event loop instead of killing it outright, so
// that main can still run the close sequence (the cart is kept for the next run).
class QCoreApplication;

namespace brimvale {

void QuitOnTerminationSignals(QCoreApplication& app);

// Whether a signal has ended a loop already: one that came while a question was open before
// the main loop ran ended that question's loop only.
bool TerminationRequested();

}  // namespace brimvale
