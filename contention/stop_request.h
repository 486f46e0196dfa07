// Stopping an endless trace from outside without cutting a line.
//
// Once stopBetweenWritesOnSignals() has run, SIGINT and SIGTERM only ask the process to stop.
// The request is honoured where no line can be cut: between two writes of the output path,
// and at once while the process waits for its input (opening or reading the random-number
// file), when everything written so far ended with an end-of-line. The process then ends by
// that signal, as it would without the handler.
#pragma once

#include <csignal>

namespace contention {

namespace stopDetail {
// The signal that asked the process to stop, or 0. Here so that the check on the trace's write
// path is one load.
extern volatile std::sig_atomic_t stopSignal;
}  // namespace stopDetail

// From now on SIGINT and SIGTERM stop the process between two writes or while it waits for
// input. A signal the caller ignores stays ignored.
void stopBetweenWritesOnSignals();

// Whether a signal has asked the process to stop.
inline bool stopRequested() { return stopDetail::stopSignal != 0; }

// Ends the process by the signal that asked it to stop. Only when stopRequested().
[[noreturn, gnu::cold]] void stopBySignal();

// Marks a wait for input, during which a stop request ends the process at once, even one
// that arrives while the process is blocked in open(2) or read(2). A request made before the
// wait ends the process here.
void beginInputWait();
void endInputWait();

}  // namespace contention
