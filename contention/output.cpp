#include "output.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "failure.h"

namespace contention {
namespace {

using outputDetail::buffer;
using outputDetail::writeBuffer;

// The signal that asked the process to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void requestStop(int signal) { stopSignal = signal; }

[[noreturn]] void stopBySignal() {
  int signal = stopSignal;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);  // not reached: the default action of the signal ends the process
}

[[noreturn]] void reportWriteError(int error) {
  buffer.length = 0;                 // lost with the failed write; fail() must not try it again
  if (error == EPIPE) std::exit(1);  // the reader has gone; there is no one to tell
  fail(std::string("cannot write standard output: ") + std::strerror(error));
}

// The rest of a write that did not go out whole in one call: a partial write goes on where it
// stopped, an interrupted one is tried again, a failed one is reported.
void writeRest(std::size_t written) {
  const char* data = buffer.bytes.data() + written;
  std::size_t left = buffer.length - written;
  while (left > 0) {
    // Nothing of this buffer has gone out yet: stopping here cuts no line.
    if (stopSignal != 0 && left == buffer.length) stopBySignal();
    const ssize_t count = ::write(STDOUT_FILENO, data, left);
    if (count >= 0) {
      data += count;
      left -= static_cast<std::size_t>(count);
    } else if (errno != EINTR) {
      reportWriteError(errno);
    }
  }
}

}  // namespace

outputDetail::outputBuffer outputDetail::buffer{};

// Hands the buffer to the kernel, as a rule in one write(2).
void outputDetail::writeBuffer() {
  const ssize_t written = ::write(STDOUT_FILENO, buffer.bytes.data(), buffer.length);
  if (written != static_cast<ssize_t>(buffer.length)) {
    if (written < 0 && errno != EINTR) reportWriteError(errno);
    writeRest(written < 0 ? 0 : static_cast<std::size_t>(written));
  }
  buffer.length = 0;
  if (stopSignal != 0) stopBySignal();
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

void putDefaultFloat(double value) {
  constexpr std::size_t widest = 32;  // "-1.23457e+308" and the like
  constexpr int significantDigits = 6;
  if (buffer.length + widest > buffer.bytes.size()) writeBuffer();
  char* first = buffer.bytes.data() + buffer.length;
  auto [last, error] =
      std::to_chars(first, first + widest, value, std::chars_format::general, significantDigits);
  buffer.length += static_cast<std::size_t>(last - first);
}

void flushOutput() {
  if (buffer.length > 0) writeBuffer();
}

int finishOutput() {
  flushOutput();
  return 0;
}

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

}  // namespace contention
