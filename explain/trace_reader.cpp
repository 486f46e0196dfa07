#include "trace_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "failure.h"
#include "output.h"

namespace explain {

void descriptorLines::readMore() {
  // What is left is the start of a line: it moves to the front, the read fills up behind it.
  std::memmove(buffer.data(), buffer.data() + start, filled - start);
  filled -= start;
  start = 0;
  contention::flushOutput();
  ssize_t count;
  do {
    count = ::read(descriptor, buffer.data() + filled, buffer.size() - filled);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    contention::fail(std::string("cannot read ") + name + ": " + std::strerror(errno));
  }
  if (count == 0) endOfFile = true;
  filled += static_cast<std::size_t>(count);
}

bool descriptorLines::next(traceCheck::traceLine& line) {
  for (;;) {
    const char* first = buffer.data() + start;
    const std::size_t left = filled - start;
    const auto* newline = static_cast<const char*>(std::memchr(first, '\n', left));
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(newline - first);
      line = {{first, length}, true, length > traceCheck::longestLine};
      if (line.tooLong) line.text = line.text.substr(0, traceCheck::longestLine);
      start += length + 1;
      return true;
    }
    // A line this long is rejected as it stands; the rest of it is never needed.
    if (left > traceCheck::longestLine) {
      line = {{first, traceCheck::longestLine}, true, true};
      start = filled;
      return true;
    }
    if (endOfFile) {
      if (left == 0) return false;
      line = {{first, left}, false, false};
      start = filled;
      return true;
    }
    readMore();
  }
}

}  // namespace explain
