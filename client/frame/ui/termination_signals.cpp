/*
 * Turns a signal into an ordinary event: OnSignal writes a byte to one end of a socket pair, a
 * notifier on the other end wakes the event loop, and its lambda records the request and exits the
 * loop.
 */
#include "client/frame/ui/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace brimvale {
namespace {

int g_signalWrite = -1;
// Written by the notifier's lambda, not by the handler, so a plain bool is enough.
bool g_requested = false;

void OnSignal(int) {
  // Only what is safe in a handler: one byte into the pipe, read by the event loop.
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_signalWrite, &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals(QCoreApplication& app) {
  int fds[2];
  // On failure no handler is installed and the signals keep their previous action.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
  // Must be set before sigaction below, as the handler writes to it.
  g_signalWrite = fds[0];
  auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd = fds[1]] {
    char byte;
    [[maybe_unused]] ssize_t n = read(fd, &byte, 1);
    g_requested = true;
    QCoreApplication::exit(0);
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // System calls that a signal interrupts are resumed where possible instead of failing with
  // EINTR.
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool TerminationRequested() { return g_requested; }

}  // namespace brimvale
