// libFuzzer target of the trace replay behind backoff-explain and of its line reader.
//
// The input is a trace with a short preamble: its first byte picks the program, the comparison,
// how the trace may end and whether a word that is not a number follows the numbers; the rest
// of the first line is the random-number file (its decimal numbers, anything else skipped);
// the rest of the input is the trace. The replay must never fail other than by a traceFault,
// and its result must hold together:
//   - every line it explains has a note that fits noteRoom;
//   - a fault lies at most one line past the lines taken;
//   - the lines before a fault are a valid trace that stops early, explained line by line
//     the same way again;
//   - a trace that obeys byte for byte also obeys as written;
//   - a trace that obeys to the end of its run also obeys when it may stop after any line, and
//     neither it nor one that ends at the word that is not a number is said to stop early;
//   - a trace that ends at that word has been taken whole;
//   - as written, a UTF-8 byte-order mark before the first line is not there: the trace with
//     one replays as the trace without it, and only such a trace is said to have one.
// The trace is also read through explain's descriptorLines from a memory file, which must give
// exactly the lines that splitting the bytes in memory gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "line_form.h"
#include "line_notes.h"
#include "output.h"
#include "trace_checker.h"
#include "trace_reader.h"
#include "trace_replay.h"

namespace contention {
const char* const programName = "trace_replay_fuzz";
}

namespace {

using namespace traceCheck;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "trace_replay_fuzz: broken expectation: %s\n", what);
  std::abort();
}

constexpr int64_t fuzzedSlotLimit = 1000;

// Enough numbers for every draw a short trace makes.
constexpr std::size_t mostNumbers = 2000;

std::vector<int32_t> numbersOf(std::string_view text) {
  std::vector<int32_t> numbers;
  int64_t value = -1;
  for (char byte : text) {
    if (byte >= '0' && byte <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (byte - '0');
      if (value > 2147483647) value = 2147483647;
    } else if (value >= 0) {
      if (numbers.size() < mostNumbers) numbers.push_back(static_cast<int32_t>(value));
      value = -1;
    }
  }
  if (value >= 0 && numbers.size() < mostNumbers) numbers.push_back(static_cast<int32_t>(value));
  return numbers;
}

// Formats every note and keeps the count of explained lines. As a person writes a trace, its
// last line may lack its newline and still be whole; byte for byte it is cut.
class formattedNotes : public explanationSink {
 public:
  explicit formattedNotes(lineComparison comparison) : comparison(comparison) {}
  void explain(const traceLine& line, const lineNote& note) override {
    require(!line.tooLong, "an explained line is not too long");
    require(line.endsWithNewline || comparison == lineComparison::asWritten,
            "a line without its newline is explained only as written");
    const char* end = appendNote(room.data(), note);
    require(end >= room.data() && end + contention::numberRoom <= room.data() + room.size(),
            "a note fits noteRoom");
    // The empty line that ends the run, which the trace lacks, is no line taken.
    require(line.atEnd != endLine::supplied || comparison == lineComparison::asWritten,
            "a missing empty line is read as there only as written");
    if (line.atEnd != endLine::supplied) ++explained;
  }
  lineComparison comparison;
  std::array<char, noteRoom> room{};
  int64_t explained = 0;
};

struct replayed {
  replayResult result;
  int64_t explained;
};

// The message of the word that is not a number, when the numbers end with one.
constexpr const char* badWordMessage = "numbers:1: word 9 \"x\" is not a decimal integer";

struct numberFile {
  std::vector<int32_t> numbers;
  bool endsWithBadWord;
};

replayed replayIn(std::string_view trace, const numberFile& file, const traceProgram& program,
                  const replayOptions& options) {
  stringLines lines(trace);
  listedNumbers taken(file.numbers, file.endsWithBadWord ? badWordMessage : "");
  formattedNotes sink(options.comparison);
  replayResult result = replayTrace(program, lines, taken, sink, options);
  return {result, sink.explained};
}

// The first lineCount lines of the trace, with their newlines; the last line of the trace may
// have none.
std::string_view firstLines(std::string_view trace, int64_t lineCount) {
  std::size_t end = 0;
  for (int64_t i = 0; i < lineCount && end < trace.size(); ++i) {
    const std::size_t newline = trace.find('\n', end);
    end = newline == std::string_view::npos ? trace.size() : newline + 1;
  }
  return trace.substr(0, end);
}

int64_t lineCount(std::string_view trace) {
  stringLines lines(trace);
  traceLine line{};
  int64_t count = 0;
  while (lines.next(line)) ++count;
  return count;
}

// As written, the trace with a byte-order mark before it replays as the trace itself: the same
// fault line, the same lines explained, the same end. A first line that the mark would make too
// long is left out.
void checkByteOrderMark(std::string_view trace, const numberFile& numbers,
                        const traceProgram& program, const replayOptions& options,
                        const replayed& run) {
  require(
      run.result.byteOrderMark == (options.comparison == lineComparison::asWritten &&
                                   trace.starts_with(lines::byteOrderMark) && run.result.lines > 0),
      "only a trace whose first line begins with the mark is said to have one");
  const std::size_t firstEnd = trace.find('\n');
  const std::size_t firstLength = firstEnd == std::string_view::npos ? trace.size() : firstEnd;
  if (options.comparison != lineComparison::asWritten || trace.empty() ||
      trace.starts_with(lines::byteOrderMark) ||
      firstLength + lines::byteOrderMark.size() > longestLine) {
    return;
  }
  const std::string marked = std::string(lines::byteOrderMark) + std::string(trace);
  const replayed withMark = replayIn(marked, numbers, program, options);
  require(withMark.result.byteOrderMark == (withMark.result.lines > 0),
          "the mark is seen when the first line is taken");
  require(withMark.result.fault.has_value() == run.result.fault.has_value(),
          "the mark makes no fault and hides none");
  require(!run.result.fault || withMark.result.fault->line == run.result.fault->line,
          "the fault lies at the same line with the mark");
  require(withMark.explained == run.explained, "the same lines are explained with the mark");
  require(withMark.result.stoppedEarly == run.result.stoppedEarly &&
              withMark.result.stoppedByNumbers == run.result.stoppedByNumbers,
          "the trace ends the same way with the mark");
}

void checkReplay(std::string_view trace, const numberFile& numbers, const traceProgram& program,
                 const replayOptions& options) {
  const replayed run = replayIn(trace, numbers, program, options);
  checkByteOrderMark(trace, numbers, program, options, run);
  if (!run.result.fault) {
    require(run.explained == run.result.lines, "every line taken is explained");
    const bool endsAtTheWord = !run.result.stoppedByNumbers.empty();
    require(!endsAtTheWord || numbers.endsWithBadWord, "only a word that is not a number stops");
    require(!endsAtTheWord || run.result.lines == lineCount(trace),
            "a trace that ends at the word is taken whole");
    require(!endsAtTheWord || !run.result.stoppedEarly, "the run ends at the word");
    if (options.end == traceEnd::byItsRules) {
      require(!run.result.stoppedEarly, "a trace that follows its run does not stop early");
      const replayed cut =
          replayIn(trace, numbers, program, {options.comparison, traceEnd::atAnyLine});
      require(!cut.result.fault, "a trace that follows its run may also be cut");
    }
    if (options.comparison == lineComparison::exact) {
      const replayed asWritten =
          replayIn(trace, numbers, program, {lineComparison::asWritten, options.end});
      require(!asWritten.result.fault, "a trace that obeys exactly obeys as written");
    }
    return;
  }
  const int64_t faultLine = run.result.fault->line;
  require(faultLine >= 1 && faultLine <= run.result.lines + 1, "the fault lies at the next line");
  require(run.explained == faultLine - 1, "every line before the fault is explained");
  if (faultLine == 1) return;
  const replayed before = replayIn(firstLines(trace, faultLine - 1), numbers, program,
                                   {options.comparison, traceEnd::atAnyLine});
  require(!before.result.fault, "the lines before a fault are a valid beginning");
  require(before.explained == faultLine - 1, "and explained again");
}

// The line reader on a memory file gives the lines stringLines gives.
void checkReader(std::string_view trace) {
  const int descriptor = memfd_create("trace", MFD_CLOEXEC);
  require(descriptor >= 0, "memfd_create");
  std::string_view left = trace;
  while (!left.empty()) {
    const ssize_t written = ::write(descriptor, left.data(), left.size());
    require(written > 0, "write to the memory file");
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  require(::lseek(descriptor, 0, SEEK_SET) == 0, "rewind the memory file");
  static lines::lineReader input;  // large: not on the stack
  lines::openInput(input, "/proc/self/fd/" + std::to_string(descriptor));
  auto fromFile = std::make_unique<explain::readerLines>(input);
  stringLines fromMemory(trace);
  traceLine fileLine{};
  traceLine memoryLine{};
  for (;;) {
    const bool more = fromMemory.next(memoryLine);
    const bool moreInFile = fromFile->next(fileLine);
    // A file with CRs and no newline in its first read ends its lines with the CRs, as old
    // Mac editors write them; the lines of a string end with newlines alone.
    if (input.carriageReturnLineEnds) break;
    require(moreInFile == more, "both readers end together");
    if (!more) break;
    require(fileLine.tooLong == memoryLine.tooLong, "both see a line too long");
    if (memoryLine.tooLong) break;  // the replay stops at it; the readers skip it differently
    require(fileLine.endsWithNewline == memoryLine.endsWithNewline, "both see the newline");
    require(fileLine.text == memoryLine.text, "both give the same bytes");
  }
  lines::closeInput(input);
  ::close(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto selector = static_cast<unsigned char>(input[0]);
  // pt1c-solver's run is replayed whole before its first line; 1000 slots keep each input
  // fast, and the rules do not depend on the limit.
  traceProgram program = tracePrograms[selector % std::size(tracePrograms)];
  if (program.slotLimit > fuzzedSlotLimit) program.slotLimit = fuzzedSlotLimit;
  const lineComparison comparison =
      (selector / 5) % 2 == 0 ? lineComparison::exact : lineComparison::asWritten;
  constexpr traceEnd ends[] = {traceEnd::atAnyLine, traceEnd::byItsRules, traceEnd::stoppedEarly};
  const traceEnd end = ends[(selector / 10) % 3];
  const bool endsWithBadWord = (selector / 30) % 2 == 1;

  const std::size_t firstNewline = input.find('\n');
  const std::string_view numberLine =
      input.substr(1, firstNewline == std::string_view::npos ? input.size() : firstNewline - 1);
  const std::string_view trace =
      firstNewline == std::string_view::npos ? std::string_view() : input.substr(firstNewline + 1);
  const numberFile numbers{numbersOf(numberLine), endsWithBadWord};

  checkReplay(trace, numbers, program, {comparison, end});
  checkReader(trace);
  return 0;
}
