#include "number_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "stop_request.h"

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
  // A FIFO may keep the run waiting here for as long as its writer likes; a stop request
  // ends the wait.
  beginInputWait();
  do {
    count = ::read(stream.descriptor, stream.buffer.data(), stream.buffer.size());
  } while (count < 0 && errno == EINTR);
  endInputWait();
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

// What the bytes of a word have shown so far.
struct wordShape {
  bool minus;          // it began with "-"
  bool digits;         // it holds a digit
  bool malformed;      // it holds a byte that is neither a leading sign nor a digit
  uint64_t magnitude;  // its digits' value; stops growing once past every valid number
};

void takeByte(wordShape& shape, int byte, bool first) {
  if (first && (byte == '+' || byte == '-')) {
    shape.minus = byte == '-';
  } else if (isDigit(byte)) {
    shape.digits = true;
    if (shape.magnitude <= largestNumber)
      shape.magnitude = shape.magnitude * 10 + static_cast<uint64_t>(byte - '0');
  } else {
    shape.malformed = true;
  }
}

// Whether no further byte can make the word a valid number.
bool cannotBeNumber(const wordShape& shape) {
  return shape.malformed || (shape.minus && shape.magnitude != 0) ||
         shape.magnitude > largestNumber;
}

// The verdict on a word from what its bytes showed; a fault of its form comes first.
numberWord judgedWord(numberWord word, const wordShape& shape) {
  if (shape.malformed || !shape.digits) {
    word.status = wordStatus::notInteger;
  } else if (shape.minus && shape.magnitude != 0) {
    word.status = wordStatus::negative;
  } else if (shape.magnitude > largestNumber) {
    word.status = wordStatus::outOfRange;
  } else {
    word.status = wordStatus::number;
    word.value = static_cast<int32_t>(shape.magnitude);
  }
  return word;
}

}  // namespace

int openNumberStream(numberStream& stream, const char* name) {
  stream = numberStream{};
  stream.descriptor = -1;
  stream.name = name;
  stream.line = 1;
  // Opening a FIFO waits for its writer; a stop request ends the wait.
  beginInputWait();
  int descriptor;
  do {
    descriptor = ::open(name, O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  endInputWait();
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
  wordShape shape{};
  do {
    if (word.length < word.text.size()) word.text[word.length] = static_cast<char>(byte);
    takeByte(shape, byte, word.length == 0);
    ++word.length;
    // Once the message's bytes are in hand, a word that can no longer be a number is judged
    // at once: the rest of it may be endless (a link to /dev/zero). A valid word is read to
    // its end however long it is, in fixed memory (ten thousand zeros before a 5 are a 5).
    if (word.length > word.text.size() && cannotBeNumber(shape)) return judgedWord(word, shape);
    byte = nextByte(stream);
  } while (byte >= 0 && !isWhiteSpace(byte));

  if (byte == readFailed) {
    word.status = wordStatus::readFailed;
    return word;
  }
  return judgedWord(word, shape);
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
