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

// A line of known greatest length is built in place: lineStart() makes room for it once, the
// append() calls add its pieces without a check each, lineEnd() keeps what they added.
inline char* lineStart(std::size_t longest) {
  outputDetail::outputBuffer& buffer = outputDetail::buffer;
  if (longest > buffer.bytes.size() - buffer.length) outputDetail::writeBuffer();
  return buffer.bytes.data() + buffer.length;
}

inline char* append(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The room a number takes in a line: its widest text, "-9223372036854775808", is copied as a
// fixed 24 bytes.
inline constexpr std::size_t numberRoom = 24;

namespace outputDetail {
// "00" to "99", for writing two decimal digits at a time.
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline int decimalLength(uint64_t value) {
  int length = 1;
  for (; value >= 10000; value /= 10000) length += 4;
  return length + (value >= 10) + (value >= 100) + (value >= 1000);
}

// Writes value's digits backwards from the end, two at a time. Slot numbers and counts stay
// far below 2^32, where the divisions are the cheap 32-bit ones.
template <typename unsignedNumber>
char* appendDigits(char* at, unsignedNumber value) {
  char* end = at + decimalLength(value);
  char* digit = end;
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    digit -= 2;
    digit[0] = digitPairs[pair];
    digit[1] = digitPairs[pair + 1];
  }
  if (value >= 10) {
    const auto pair = static_cast<std::size_t>(value) * 2;
    digit[-2] = digitPairs[pair];
    digit[-1] = digitPairs[pair + 1];
  } else {
    digit[-1] = static_cast<char>('0' + value);
  }
  return end;
}

// The number appended last, kept as text: a trace prints the same slot number and count on
// line after line, and copying the text costs less than formatting it again.
struct lastNumberText {
  int64_t number;
  std::array<char, numberRoom> text;
  std::size_t length;
};
inline lastNumberText lastNumber{-1, {'-', '1'}, 2};

inline char* formatNumber(char* at, int64_t number) {
  if (number < 0) {
    *at++ = '-';
    return appendDigits(at, 0 - static_cast<uint64_t>(number));
  }
  if (number <= UINT32_MAX) return appendDigits(at, static_cast<uint32_t>(number));
  return appendDigits(at, static_cast<uint64_t>(number));
}
}  // namespace outputDetail

inline char* append(char* at, int64_t number) {
  if (number >= 0 && number < 10) {  // station numbers and most counts
    *at = static_cast<char>('0' + number);
    return at + 1;
  }
  outputDetail::lastNumberText& last = outputDetail::lastNumber;
  if (number != last.number) {
    last.number = number;
    last.length = static_cast<std::size_t>(outputDetail::formatNumber(last.text.data(), number) -
                                           last.text.data());
  }
  std::memcpy(at, last.text.data(), last.text.size());
  return at + last.length;
}

inline void lineEnd(const char* at) {
  outputDetail::outputBuffer& buffer = outputDetail::buffer;
  buffer.length = static_cast<std::size_t>(at - buffer.bytes.data());
}

// Appends text to the buffer.
inline void put(std::string_view text) {
  outputDetail::outputBuffer& buffer = outputDetail::buffer;
  if (text.size() > buffer.bytes.size() - buffer.length) return outputDetail::putInParts(text);
  lineEnd(append(buffer.bytes.data() + buffer.length, text));
}

// Appends an integer in decimal, without fill or grouping.
inline void put(int64_t number) { lineEnd(append(lineStart(numberRoom), number)); }

// Appends a newline and writes out the buffer: the trace's end-of-line.
inline void endLine() {
  lineEnd(append(lineStart(1), "\n"));
  outputDetail::writeBuffer();
}

// Ends a line built in place with the trace's end-of-line.
inline void endLine(char* at) {
  *at++ = '\n';
  lineEnd(at);
  outputDetail::writeBuffer();
}

// Writes out whatever the buffer holds.
void flushOutput();

// Writes out the buffer at the end of a run and gives the exit status of the run: 0.
int finishOutput();

}  // namespace contention
