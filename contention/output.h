// The output path of the traces: standard output through one user-space buffer.
//
// A trace line ends in one of two ways. endLine() is the end-of-line of the trace: a newline,
// then the buffer goes out in exactly one write(2). A "\n" inside a text is a plain newline
// that stays in the buffer until the next endLine() or flushOutput(). Because each flush hands
// whole lines to the kernel, a reader of the trace always receives whole lines.
//
// A failed write is reported on standard error ("cannot write standard output: why") and ends
// the process with status 1. A reader that has gone away (a closed pipe) ends the process
// silently: by SIGPIPE as usual, or with status 1 where SIGPIPE is ignored.
#pragma once

#include <cstdint>
#include <string_view>

namespace contention {

// Appends text to the buffer.
void put(std::string_view text);

// Appends an integer in decimal, without fill or grouping.
void put(int64_t number);

// Appends a value as the stream's default floating-point format prints it: at most six
// significant digits, trailing zeros dropped, exponent form for large and small values.
void putDefaultFloat(double value);

// Appends a newline and writes out the buffer: the trace's end-of-line.
void endLine();

// Writes out whatever the buffer holds.
void flushOutput();

// Writes out the buffer at the end of a run and gives the exit status of the run: 0.
int finishOutput();

// From now on SIGINT and SIGTERM stop the process between two writes, so that a reader of
// an endless trace receives only whole lines. The process then ends by that signal.
void stopBetweenWritesOnSignals();

}  // namespace contention
