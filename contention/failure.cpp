/*
 * Builds each message as one line and hands it to write(2) directly. Both ways to fail end in
 * failWithStatus, while warn returns to its caller and heeds the warnings switch.
 */
#include "failure.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "output.h"

namespace contention {
namespace {

bool warningsShown = true;
int statusOfFailure = 1;

void writeToStandardError(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 64);
  line.append(programName).append(": ").append(message).append("\n");
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    // write may take only part of the line, so the loop goes on from where it stopped.
    ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void fail(std::string_view message) { failWithStatus(statusOfFailure, message); }

void failWithStatus(int status, std::string_view message) {
  // Flushed first, so output already produced comes ahead of the message where both streams share
  // a terminal.
  flushOutput();
  writeToStandardError(message);
  std::exit(status);
}

void setFailureStatus(int status) { statusOfFailure = status; }

int failureStatus() { return statusOfFailure; }

void warn(std::string_view message) {
  if (warningsShown) writeToStandardError(message);
}

void silenceWarnings() { warningsShown = false; }

}  // namespace contention
