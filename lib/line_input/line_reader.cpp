#include "line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command_line.h"
#include "failure.h"
#include "output.h"

namespace lines {
namespace {

// A closed standard input would hand descriptor 0 to the first file the program opens, and
// "-" would then read that file as standard input. Before main, a closed descriptor 0 is
// taken by /dev/null, so that no file gets it, and "-" is refused with the reason it had.
int closedStandardInputError() {
  if (::fcntl(STDIN_FILENO, F_GETFD) >= 0) return 0;
  const int error = errno;
  ::open("/dev/null", O_RDONLY);  // takes the lowest free descriptor, 0
  return error;
}
const int standardInputError = closedStandardInputError();

// Waits until the descriptor has bytes to read, or its end.
void waitUntilReadable(const lineReader& reader) {
  pollfd input{reader.descriptor, POLLIN, 0};
  while (::poll(&input, 1, -1) < 0) {
    if (errno != EINTR)
      contention::fail("cannot read " + commandLine::quotedName(reader.name) + ": " +
                       std::strerror(errno));
  }
}

// Whether the input's first read shows lines ended by a CR alone: a CR and no newline, the CR
// not the last byte read unless the input ended there (a CRLF cut between two reads).
bool endsLinesWithCarriageReturn(const lineReader& reader) {
  const std::string_view read(reader.buffer.data(), reader.end);
  const std::size_t carriageReturn = read.find('\r');
  return carriageReturn != std::string_view::npos && read.find('\n') == std::string_view::npos &&
         (carriageReturn + 1 < read.size() || reader.endOfInput);
}

// Moves the unread bytes to the front and reads more behind them.
void refill(lineReader& reader) {
  std::memmove(reader.buffer.data(), reader.buffer.data() + reader.start,
               reader.end - reader.start);
  reader.end -= reader.start;
  reader.start = 0;
  contention::flushOutput();
  while (true) {
    const ssize_t count = ::read(reader.descriptor, reader.buffer.data() + reader.end,
                                 reader.buffer.size() - reader.end);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitUntilReadable(reader);
      continue;
    }
    if (count < 0) {
      contention::fail("cannot read " + commandLine::quotedName(reader.name) + ": " +
                       std::strerror(errno));
    }
    if (count == 0) reader.endOfInput = true;
    const bool firstRead = reader.end == 0 && reader.lineNumber == 0;
    reader.end += static_cast<std::size_t>(count);
    if (firstRead) reader.carriageReturnLineEnds = endsLinesWithCarriageReturn(reader);
    return;
  }
}

// Hands out length bytes from start as the next line and moves past them and the newline; a
// line longer than longestLine is cut to it.
bool handOut(lineReader& reader, line& next, std::size_t length, bool terminated,
             std::size_t endLength = 1) {
  ++reader.lineNumber;
  next.tooLong = length > longestLine;
  next.text =
      std::string_view(reader.buffer.data() + reader.start, next.tooLong ? longestLine : length);
  next.terminated = terminated;
  reader.start += length + (terminated ? endLength : 0);
  return true;
}

}  // namespace

void openInput(lineReader& reader, const std::string& path) {
  reader.start = 0;
  reader.end = 0;
  reader.lineNumber = 0;
  reader.endOfInput = false;
  reader.carriageReturnLineEnds = false;
  reader.name = commandLine::inputName(path);
  if (path == "-") {
    if (standardInputError != 0) {
      contention::fail("cannot read " + reader.name + ": " + std::strerror(standardInputError));
    }
    reader.descriptor = STDIN_FILENO;
    return;
  }
  reader.descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader.descriptor < 0) {
    contention::fail("cannot open " + commandLine::quotedName(path) + ": " + std::strerror(errno));
  }
}

bool nextLine(lineReader& reader, line& next) {
  if (!takeLine(reader, next)) return false;
  if (next.tooLong) {
    commandLine::failAt(reader.name, reader.lineNumber,
                        "line longer than " + std::to_string(longestLine) + " bytes");
  }
  return true;
}

bool takeLine(lineReader& reader, line& next) {
  while (true) {
    const char* from = reader.buffer.data() + reader.start;
    const std::size_t unread = reader.end - reader.start;
    if (reader.carriageReturnLineEnds) {
      // The CR stays in the line, as a CRLF line's does; no newline follows to be skipped.
      if (const void* end = std::memchr(from, '\r', unread)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - from) + 1;
        return handOut(reader, next, length, true, 0);
      }
    } else if (const void* newline = std::memchr(from, '\n', unread)) {
      return handOut(reader, next,
                     static_cast<std::size_t>(static_cast<const char*>(newline) - from), true);
    }
    // No newline among more bytes than a line may hold: the line is too long whatever follows.
    if (unread > longestLine) return handOut(reader, next, unread, false);
    if (reader.endOfInput) {
      if (unread == 0) return false;
      return handOut(reader, next, unread, false);
    }
    refill(reader);
  }
}

std::string_view peekStart(lineReader& reader) {
  if (reader.start == reader.end && !reader.endOfInput) refill(reader);
  return {reader.buffer.data() + reader.start, reader.end - reader.start};
}

std::string_view lineEndNote(const lineReader& reader) {
  if (!reader.carriageReturnLineEnds) return {};
  return "its lines end with a CR alone, as old Mac editors end them: each CR is read as the "
         "end of a line";
}

void closeInput(lineReader& reader) {
  if (reader.descriptor != STDIN_FILENO) ::close(reader.descriptor);
}

}  // namespace lines
