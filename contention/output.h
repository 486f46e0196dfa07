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

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace contention {

// The buffer behind the output path. It is here, not hidden in output.cpp, so that appending
// a text or a number compiles to a few moves: the trace's cost should be its write calls.
namespace outputDetail {
struct outputBuffer {
  std::array<char, 1 << 16> bytes;  // far more than any trace holds between two flushes
  std::size_t length;
};
extern outputBuffer buffer;
void writeBuffer();
void putInParts(std::string_view text);
}  // namespace outputDetail

// Appends text to the buffer.
inline void put(std::string_view text) {
  outputDetail::outputBuffer& buffer = outputDetail::buffer;
  if (text.size() > buffer.bytes.size() - buffer.length) return outputDetail::putInParts(text);
  std::memcpy(buffer.bytes.data() + buffer.length, text.data(), text.size());
  buffer.length += text.size();
}

// Appends an integer in decimal, without fill or grouping.
inline void put(int64_t number) {
  constexpr std::size_t widest = 20;  // "-9223372036854775808"
  outputDetail::outputBuffer& buffer = outputDetail::buffer;
  if (buffer.length + widest > buffer.bytes.size()) outputDetail::writeBuffer();
  char* first = buffer.bytes.data() + buffer.length;
  buffer.length +=
      static_cast<std::size_t>(std::to_chars(first, first + widest, number).ptr - first);
}

// Appends a value as the stream's default floating-point format prints it: at most six
// significant digits, trailing zeros dropped, exponent form for large and small values.
void putDefaultFloat(double value);

// Appends a newline and writes out the buffer: the trace's end-of-line.
inline void endLine() {
  put("\n");
  outputDetail::writeBuffer();
}

// Writes out whatever the buffer holds.
void flushOutput();

// Writes out the buffer at the end of a run and gives the exit status of the run: 0.
int finishOutput();

// From now on SIGINT and SIGTERM stop the process between two writes, so that a reader of
// an endless trace receives only whole lines. The process then ends by that signal.
void stopBetweenWritesOnSignals();

}  // namespace contention
