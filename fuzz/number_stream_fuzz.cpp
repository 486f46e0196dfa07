// libFuzzer target of the random-number stream and the file-driven backoff draw.
//
// The input is the content of a random-number file. Every word the stream takes from it is
// checked against a reference reading of the same bytes: its status, value, position, line and
// text, and the message that would report it. Every number taken is then applied as a backoff
// to a station record over small tables, so that attempts past the tables are frequent, at
// collision counts from 1 to far beyond 31, and the record and both tables are checked after
// the draw.
//
// Each input is read twice: from a memory file, whose first read returns the whole content as a
// file's does, and from a pipe that returns it in short pieces, so that words split across
// reads are covered as well.
//
// readNumber() and fail() end the process, so the target drives takeWord() directly. Any broken
// expectation aborts, which libFuzzer reports as a finding with the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backoff.h"
#include "failure.h"
#include "number_stream.h"
#include "records.h"

namespace contention {
const char* const programName = "number_stream_fuzz";
}

namespace {

using contention::numberWord;
using contention::wordStatus;

// Enough for a few hundred draws from one input; the words after them are left unread.
constexpr int wordsTakenPerInput = 400;

// Small tables, so that a backoff reaches past them often.
constexpr std::size_t tableSlots = 64;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "number_stream_fuzz: broken expectation: %s\n", what);
  std::abort();
}

// --- The reference reading of a random-number file -------------------------------------------

bool isSeparator(char byte) {
  return std::string_view(" \t\n\r\v\f").find(byte) != std::string_view::npos;
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return byte >= '0' && byte <= '9'; });
}

struct referenceWord {
  std::string_view text;
  int64_t line;  // counted from 1
  wordStatus status;
  int32_t value;           // when status is number
  std::size_t bytesTaken;  // of the word: all, or up to the byte that ruled it out
};

// Judges one word by its digits as text, without any arithmetic that could overflow.
referenceWord judge(std::string_view text, int64_t line) {
  referenceWord word{text, line, wordStatus::notInteger, 0, text.size()};
  std::string_view digits = text;
  const bool minus = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || !allDigits(digits)) return word;

  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  constexpr std::string_view largest = "2147483647";
  const bool tooLarge =
      digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
  if (minus && !digits.empty()) {
    word.status = wordStatus::negative;
  } else if (tooLarge) {
    word.status = wordStatus::outOfRange;
  } else {
    word.status = wordStatus::number;
    for (char digit : digits) word.value = word.value * 10 + (digit - '0');
  }
  return word;
}

// The index of the byte after which no further byte can make the word a number, or npos.
std::size_t firstRuledOut(std::string_view text) {
  const bool hasSign = !text.empty() && (text.front() == '-' || text.front() == '+');
  const bool minus = hasSign && text.front() == '-';
  constexpr std::string_view largest = "2147483647";
  std::string significant;
  for (std::size_t at = hasSign ? 1 : 0; at < text.size(); ++at) {
    const char byte = text[at];
    if (byte < '0' || byte > '9') return at;
    if (minus && byte != '0') return at;
    if (significant.empty() && byte == '0') continue;
    significant += byte;
    if (significant.size() > largest.size() ||
        (significant.size() == largest.size() && significant > largest)) {
      return at;
    }
  }
  return std::string_view::npos;
}

// A word longer than a message shows is judged at the first byte after its shown bytes at
// which it can no longer be a number; its later bytes are never read.
referenceWord judgeAsTaken(std::string_view text, int64_t line) {
  constexpr std::size_t shown = contention::shownWordLength;
  if (text.size() <= shown) return judge(text, line);
  const std::size_t ruledOut = firstRuledOut(text);
  if (ruledOut == std::string_view::npos) return judge(text, line);
  const std::size_t taken = std::max(ruledOut + 1, shown + 1);
  if (taken >= text.size()) return judge(text, line);
  referenceWord word = judge(text.substr(0, taken), line);
  word.text = text;
  return word;
}

std::vector<referenceWord> referenceWords(std::string_view content) {
  std::vector<referenceWord> words;
  int64_t line = 1;
  std::size_t at = 0;
  while (at < content.size()) {
    if (isSeparator(content[at])) {
      if (content[at] == '\n') ++line;
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < content.size() && !isSeparator(content[end])) ++end;
    words.push_back(judgeAsTaken(content.substr(at, end - at), line));
    at = end;
  }
  return words;
}

// --- Checks of the stream --------------------------------------------------------------------

bool isPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return byte >= ' ' && byte < 0x7f; });
}

void checkMessage(const contention::numberStream& stream, const numberWord& word) {
  const std::string message = contention::invalidWordMessage(stream, word);
  const std::string start = std::string(stream.name) + ":" + std::to_string(word.line) + ": word " +
                            std::to_string(word.index) + " \"";
  require(message.starts_with(start), "a message names the file, the line and the word's position");
  require(isPrintableAscii(message), "a message holds printable characters only");
}

void checkWord(const contention::numberStream& stream, const numberWord& taken,
               const referenceWord& expected, int64_t index) {
  require(taken.status == expected.status, "the word's status is the reference's");
  require(taken.index == index, "the word's position counts every word before it");
  require(taken.line == expected.line, "the word's line counts the newlines before it");
  require(taken.length == expected.bytesTaken,
          "the word's length is its whole length, or the bytes up to the one that ruled it out");
  const std::size_t shown = std::min(expected.bytesTaken, taken.text.size());
  require(std::string_view(taken.text.data(), shown) == expected.text.substr(0, shown),
          "the word's text is its first bytes");
  if (expected.status == wordStatus::number) {
    require(taken.value == expected.value, "the number taken is the number in the file");
  } else {
    checkMessage(stream, taken);
  }
}

// --- Checks of the draw ----------------------------------------------------------------------

// The parameters of the draws come from the input too, so that a finding replays exactly.
struct splitMix {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
  }
  int64_t below(uint64_t bound) { return static_cast<int64_t>(next() % bound); }
};

uint64_t contentHash(std::string_view content) {
  uint64_t hash = 0xcbf29ce484222325U;
  for (char byte : content) hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3U;
  return hash;
}

// r mod 2^c as the low c bits of r: no power of two needs to fit anywhere, and for c >= 31 all
// bits of a valid number are kept, so the backoff is the number itself.
int64_t expectedBackoff(int64_t c, int32_t r) {
  const auto bits = static_cast<uint64_t>(r);
  return c >= 63 ? r : static_cast<int64_t>(bits & ((uint64_t{1} << c) - 1));
}

struct tables {
  std::vector<int32_t> timeArray = std::vector<int32_t>(tableSlots);
  std::vector<contention::timeSlot> t = std::vector<contention::timeSlot>(tableSlots);
};

bool sameSlotRecord(const contention::timeSlot& a, const contention::timeSlot& b) {
  return a.timeOfTransmission == b.timeOfTransmission && a.totalCollisions == b.totalCollisions &&
         a.collided == b.collided && a.transmitted == b.transmitted;
}

// Gives the station a new state now and then, else lets it go on from its latest draw as a
// station of a run does: slots near and past the end of the tables, collision counts around 31
// and far above it.
void prepareStation(contention::stations& station, splitMix& choice) {
  switch (choice.below(8)) {
    case 0: station.collisions = choice.below(40); break;
    case 1: station.collisions = 29 + choice.below(4); break;
    case 2: station.collisions = int64_t{1} << (31 + choice.below(30)); break;
    case 3: station.arrivalTimeSlot = choice.below(tableSlots + 8); break;
    case 4: station.arrivalTimeSlot = choice.below(int64_t{1} << 40); break;
    default: break;  // the station collides again where its latest draw put it
  }
  if (station.arrivalTimeSlot > (int64_t{1} << 40))
    station.arrivalTimeSlot = choice.below(tableSlots);
  if (station.collisions > (int64_t{1} << 61)) station.collisions = choice.below(40);
}

void checkDraw(contention::stations& station, int32_t r, tables& run) {
  const contention::stations before = station;
  const tables tablesBefore = run;
  contention::applyBackoff(station, r, {run.timeArray, run.t});

  const int64_t c = before.collisions + 1;
  const int64_t backoff = expectedBackoff(c, r);
  const int64_t slot = before.arrivalTimeSlot + 1 + backoff;
  require(station.collisions == c, "a draw counts one collision");
  require(station.backoff == backoff, "the backoff is r mod 2^c, r itself for c >= 31");
  require(station.arrivalTimeSlot == slot, "the next attempt lies 1 + backoff slots on");
  require(station.packetsTransmitted == before.packetsTransmitted &&
              sameSlotRecord(station.A, before.A),
          "a draw leaves the station's other fields alone");

  for (std::size_t entry = 0; entry < tableSlots; ++entry) {
    const bool scheduled = static_cast<int64_t>(entry) == slot;
    contention::timeSlot expectedRecord = tablesBefore.t[entry];
    if (scheduled) ++expectedRecord.totalCollisions;
    require(run.timeArray[entry] == tablesBefore.timeArray[entry] + (scheduled ? 1 : 0),
            "a draw counts its attempt in its own slot and nowhere else");
    require(sameSlotRecord(run.t[entry], expectedRecord),
            "a draw updates its own slot's record and no other");
  }
}

// --- One input -------------------------------------------------------------------------------

std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

void writeWhole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    require(count > 0, "the test file takes the content");
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// A memory file holding content, read by the stream through its /proc path as the programs
// read theirs by name: the first read takes the whole content.
struct memoryFile {
  explicit memoryFile(std::string_view content)
      : descriptor(memfd_create("Lumaro_part1_rn.txt", MFD_CLOEXEC)) {
    require(descriptor >= 0, "memfd_create works");
    writeWhole(descriptor, content);
  }
  ~memoryFile() { ::close(descriptor); }
  memoryFile(const memoryFile&) = delete;
  memoryFile& operator=(const memoryFile&) = delete;

  int descriptor;
};

// A pipe in packet mode that holds content in short pieces: each read returns one piece, as
// short reads of a pipe do, so the stream's reads end at bytes chosen inside words and
// between them. All pieces are written before the first read, and each takes at least a page
// of the pipe, so the short pieces stop while the pages left can still hold the rest whole.
struct piecewiseFile {
  piecewiseFile(std::string_view content, splitMix choice) {
    std::array<int, 2> ends{};
    require(pipe2(ends.data(), O_DIRECT | O_CLOEXEC) == 0, "a pipe in packet mode opens");
    readEnd = ends[0];
    writeEnd = ends[1];
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const int capacity = fcntl(writeEnd, F_SETPIPE_SZ, 1 << 20);
    std::size_t pagesLeft = static_cast<std::size_t>(capacity > 0 ? capacity : 1 << 16) / page;
    fits = content.size() <= pagesLeft * page;
    if (!fits) return;
    while (pagesLeft > 1 + content.size() / page && !content.empty()) {
      const std::size_t shortPiece = 1 + static_cast<std::size_t>(choice.below(8));
      const std::size_t length = std::min(shortPiece, content.size());
      writeWhole(writeEnd, content.substr(0, length));
      content.remove_prefix(length);
      --pagesLeft;
    }
    writeWhole(writeEnd, content);
  }
  // Lets the reader see the end of the content. The stream must have opened the pipe before,
  // or its open would wait for a writer.
  void closeWriteEnd() {
    ::close(writeEnd);
    writeEnd = -1;
  }
  ~piecewiseFile() {
    if (writeEnd >= 0) ::close(writeEnd);
    ::close(readEnd);
  }
  piecewiseFile(const piecewiseFile&) = delete;
  piecewiseFile& operator=(const piecewiseFile&) = delete;

  int readEnd = -1;
  int writeEnd = -1;
  bool fits = false;  // the pipe holds the whole content; longer inputs are read from memory only
};

// 64 KiB of buffer: kept off the stack.
contention::numberStream stream;

void openStream(int descriptor) {
  static std::string path;  // the stream keeps the name for its messages
  path = descriptorPath(descriptor);
  require(contention::openNumberStream(stream, path.c_str()) == 0, "the stream opens the file");
}

// Takes a few hundred words, checks each, and draws with each number.
void readAndDraw(const std::vector<referenceWord>& expected, splitMix choice) {
  tables run;
  std::array<contention::stations, contention::stationRecords> st{};
  for (int64_t taken = 1; taken <= wordsTakenPerInput; ++taken) {
    const numberWord word = contention::takeWord(stream);
    if (static_cast<std::size_t>(taken) > expected.size()) {
      require(word.status == wordStatus::endOfFile,
              "past the last word the stream reports the end of the file");
      if (static_cast<std::size_t>(taken) > expected.size() + 2) break;  // and keeps saying so
      continue;
    }
    const referenceWord& reference = expected[static_cast<std::size_t>(taken) - 1];
    checkWord(stream, word, reference, taken);
    // The rest of a word judged before its end is never read: the run ends there.
    if (reference.bytesTaken < reference.text.size()) break;
    if (word.status != wordStatus::number) continue;
    contention::stations& station = st[static_cast<std::size_t>(choice.below(st.size()))];
    prepareStation(station, choice);
    checkDraw(station, word.value, run);
  }
  contention::closeNumberStream(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::vector<referenceWord> expected = referenceWords(content);
  const splitMix choice{contentHash(content)};
  {
    const memoryFile whole(content);
    openStream(whole.descriptor);
    readAndDraw(expected, choice);
  }
  piecewiseFile pieces(content, choice);
  if (pieces.fits) {
    openStream(pieces.readEnd);
    pieces.closeWriteEnd();
    readAndDraw(expected, choice);
  }
  return 0;
}
