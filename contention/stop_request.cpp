#include "stop_request.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace contention {

volatile std::sig_atomic_t stopDetail::stopSignal = 0;

namespace {

using stopDetail::stopSignal;

// Set while the process waits for input: nothing is half written then, so the handler may end
// the process itself. Without it a request that arrives just before a blocking read would wait
// for the read to return.
volatile std::sig_atomic_t stopsAtOnce = 0;

extern "C" void requestStop(int signal) {
  stopSignal = signal;
  if (stopsAtOnce != 0) {
    // Both are async-signal-safe. The signal is blocked while its handler runs, so the raised
    // one is delivered with the default action as soon as the handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

}  // namespace

void stopBetweenWritesOnSignals() {
  struct sigaction action {};
  action.sa_handler = requestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a write blocked on a full pipe returns at once
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction inherited {};
    sigaction(signal, nullptr, &inherited);
    // A signal the caller ignores, such as SIGINT for a job started in the background, stays
    // ignored.
    if (inherited.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

void stopBySignal() {
  const int signal = stopSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);  // not reached: the default action of the signal ends the process
}

void beginInputWait() {
  stopsAtOnce = 1;
  if (stopSignal != 0) stopBySignal();
}

void endInputWait() { stopsAtOnce = 0; }

}  // namespace contention
