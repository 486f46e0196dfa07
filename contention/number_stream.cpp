#include "number_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failure.h"

namespace contention {
namespace {

constexpr int noMoreBytes = -1;
constexpr int readFailed = -2;

constexpr uint64_t largestNumber = 2147483647;

bool isWhiteSpace(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
         byte == '\f';
}

bool isDigit(int byte) { return byte >= '0' && byte <= '9'; }

bool refill(numberStream& stream) {
  if (stream.endOfFile || stream.readError != 0) return false;
  ssize_t count;
  do {
    count = ::read(stream.descriptor, stream.buffer.data(), stream.buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    stream.readError = errno;
    return false;
  }
  if (count == 0) {
    stream.endOfFile = true;
    return false;
  }
  stream.position = 0;
  stream.filled = static_cast<std::size_t>(count);
  return true;
}

// The next byte of the file as 0 ... 255, or noMoreBytes, or readFailed.
int nextByte(numberStream& stream) {
  if (stream.position == stream.filled && !refill(stream)) {
    return stream.readError != 0 ? readFailed : noMoreBytes;
  }
  int byte = static_cast<unsigned char>(stream.buffer[stream.position++]);
  if (byte == '\n') ++stream.line;
  return byte;
}

// The word's shown bytes, with every byte that is not printable ASCII as \xNN so that a
// message cannot carry control characters to a terminal.
std::string shownText(const numberWord& word) {
  std::string text;
  std::size_t shown = word.length < word.text.size() ? word.length : word.text.size();
  for (std::size_t i = 0; i < shown; ++i) {
    auto byte = static_cast<unsigned char>(word.text[i]);
    if (byte > ' ' && byte < 0x7f && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  if (word.length > shown) text += "...";
  return text;
}

std::string errorText(int error) { return std::strerror(error); }

}  // namespace

int openNumberStream(numberStream& stream, const char* name) {
  stream = numberStream{};
  stream.descriptor = -1;
  stream.name = name;
  stream.line = 1;
  int descriptor = ::open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(descriptor);
    return error;
  }
  stream.descriptor = descriptor;
  return 0;
}

void openRandomNumberFile(numberStream& stream) {
  int error = openNumberStream(stream, file);
  if (error != 0) fail(std::string("cannot open ") + file + ": " + errorText(error));
}

numberWord takeWord(numberStream& stream) {
  numberWord word{};
  int byte = nextByte(stream);
  while (byte >= 0 && isWhiteSpace(byte)) byte = nextByte(stream);
  if (byte < 0) {
    word.status = byte == readFailed ? wordStatus::readFailed : wordStatus::endOfFile;
    return word;
  }

  word.index = ++stream.wordsTaken;
  word.line = stream.line;
  bool minus = false;
  bool digits = false;
  bool malformed = false;
  uint64_t magnitude = 0;  // stops growing once it is past every valid number
  do {
    if (word.length < word.text.size()) word.text[word.length] = static_cast<char>(byte);
    if (word.length == 0 && (byte == '+' || byte == '-')) {
      minus = byte == '-';
    } else if (isDigit(byte)) {
      digits = true;
      if (magnitude <= largestNumber)
        magnitude = magnitude * 10 + static_cast<uint64_t>(byte - '0');
    } else {
      malformed = true;
    }
    ++word.length;
    byte = nextByte(stream);
  } while (byte >= 0 && !isWhiteSpace(byte));

  if (byte == readFailed) {
    word.status = wordStatus::readFailed;
  } else if (malformed || !digits) {
    word.status = wordStatus::notInteger;
  } else if (minus && magnitude != 0) {
    word.status = wordStatus::negative;
  } else if (magnitude > largestNumber) {
    word.status = wordStatus::outOfRange;
  } else {
    word.status = wordStatus::number;
    word.value = static_cast<int32_t>(magnitude);
  }
  return word;
}

std::string invalidWordMessage(const numberStream& stream, const numberWord& word) {
  std::string message = std::string(stream.name) + ":" + std::to_string(word.line) + ": word " +
                        std::to_string(word.index) + " \"" + shownText(word) + "\" ";
  switch (word.status) {
    case wordStatus::notInteger: return message + "is not a decimal integer";
    case wordStatus::outOfRange: return message + "is out of range (above 2147483647)";
    case wordStatus::negative: return message + "is negative";
    default: return message + "is not a usable number";
  }
}

int32_t readNextNumber(numberStream& stream) {
  numberWord word = takeWord(stream);
  switch (word.status) {
    case wordStatus::number: stream.numFromFile = word.value; return stream.numFromFile;
    case wordStatus::endOfFile:
      if (stream.wordsTaken == 0) fail(std::string(stream.name) + ": holds no numbers");
      if (!stream.reuseWarned) {
        stream.reuseWarned = true;
        warn(std::string(stream.name) + ": out of numbers after word " +
             std::to_string(stream.wordsTaken) + "; using " + std::to_string(stream.numFromFile) +
             " for every later draw");
      }
      return stream.numFromFile;
    case wordStatus::readFailed:
      fail(std::string("cannot read ") + stream.name + ": " + errorText(stream.readError));
    default: fail(invalidWordMessage(stream, word));
  }
}

void closeNumberStream(numberStream& stream) {
  if (stream.descriptor >= 0) ::close(stream.descriptor);
  stream.descriptor = -1;
}

}  // namespace contention
