#include "output.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure.h"
#include "stop_request.h"

namespace contention {
namespace {

using outputDetail::buffer;
using outputDetail::writeBuffer;

[[noreturn]] void reportWriteError(int error) {
  buffer.length = 0;  // lost with the failed write; fail() must not try it again
  if (error == EPIPE) std::exit(failureStatus());  // the reader has gone; no one to tell
  fail(std::string("cannot write standard output: ") + std::strerror(error));
}

// Waits until standard output takes bytes again. A parent may hand over its pipe in
// non-blocking mode; then a full pipe is no error, only a wait.
void waitUntilWritable() {
  pollfd output{STDOUT_FILENO, POLLOUT, 0};
  while (::poll(&output, 1, -1) < 0) {
    if (errno != EINTR) reportWriteError(errno);
    if (stopRequested()) return;  // the caller stops if that cuts no line
  }
}

// The rest of a write that did not go out whole in one call: a partial write goes on where it
// stopped, an interrupted one is tried again, a full non-blocking pipe is waited for, a failed
// write is reported.
void writeRest(std::size_t written) {
  const char* data = buffer.bytes.data() + written;
  std::size_t left = buffer.length - written;
  while (left > 0) {
    // Nothing of this buffer has gone out yet: stopping here cuts no line.
    if (stopRequested() && left == buffer.length) stopBySignal();
    const ssize_t count = ::write(STDOUT_FILENO, data, left);
    if (count >= 0) {
      data += count;
      left -= static_cast<std::size_t>(count);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      waitUntilWritable();
    } else if (errno != EINTR) {
      reportWriteError(errno);
    }
  }
}

// A write that did not take the whole buffer. Out of line, so that the common path of a trace
// line stays a few instructions around its one write(2).
[[gnu::noinline, gnu::cold]] void finishIncompleteWrite(ssize_t written) {
  if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
    reportWriteError(errno);
  }
  writeRest(written < 0 ? 0 : static_cast<std::size_t>(written));
}

}  // namespace

outputDetail::outputBuffer outputDetail::buffer{};

// Hands the buffer to the kernel, as a rule in one write(2). A stop request is honoured before
// and after it, between whole lines.
void outputDetail::writeBuffer() {
  if (stopRequested()) stopBySignal();
  const ssize_t written = ::write(STDOUT_FILENO, buffer.bytes.data(), buffer.length);
  if (written != static_cast<ssize_t>(buffer.length)) [[unlikely]] {
    finishIncompleteWrite(written);
  }
  buffer.length = 0;
  if (stopRequested()) stopBySignal();
}

void outputDetail::putInParts(std::string_view text) {
  while (text.size() > buffer.bytes.size() - buffer.length) {
    std::size_t part = buffer.bytes.size() - buffer.length;
    std::memcpy(buffer.bytes.data() + buffer.length, text.data(), part);
    buffer.length += part;
    text.remove_prefix(part);
    writeBuffer();
  }
  put(text);
}

void flushOutput() {
  if (buffer.length > 0) writeBuffer();
}

int finishOutput() {
  flushOutput();
  return 0;
}

}  // namespace contention
