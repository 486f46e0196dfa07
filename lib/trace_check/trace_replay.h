// Replays the run behind a trace, line by line, and checks every line against the rules of the
// program that printed it.
//
// The replay pulls the trace one line at a time from a lineSource and the numbers of the
// random-number file one at a time from a numberSource, exactly when the program would take
// them; it keeps the state of each station and the counts of the pending slots, never a line
// it has passed. A file-driven trace (pt1b-solver, pt1ab-solver, pt1c-solver) is replayed
// exactly, so every line it should hold is known. The generator traces (backoff-trace5,
// backoff-trace6) draw each backoff from a generator the replay cannot see: it takes the slot
// from the trace and checks that it lies in the range the rules allow, 1 or 2 at slot 0 and
// T + 1 ... T + 1 + (r mod (2^c - 1)) for a backoff in slot T.
//
// Each line that obeys the rules goes to an explanationSink with a lineNote: the decision the
// line records and the arithmetic behind it. The first line that breaks a rule ends the replay
// with a traceFault.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_reader.h"
#include "trace_programs.h"

namespace traceCheck {

// Longer than any line of a trace by far (the longest is about 120 bytes), with room for the
// blanks of a trace written out by hand: the line reader's limit. A longer line is rejected
// once it is that long, without being held.
inline constexpr std::size_t longestLine = lines::longestLine;

// Compared as written, an empty line at the end of the trace may be read otherwise than it
// stands, as an editor drops or adds one.
enum class endLine {
  asItStands,  // every other line
  supplied,    // the empty line that ends the run, which the trace lacks: read as there
  ignored      // one more empty line after the end of the run: read as not there
};

// One line of the trace, without its newline.
struct traceLine {
  std::string_view text;  // the bytes of the line; the first longestLine of a longer one
  bool endsWithNewline;   // false for a last line the trace cut off
  bool tooLong;           // the line is longer than longestLine
  endLine atEnd = endLine::asItStands;
};

// Where the lines come from. The text of a line stays valid until the next call.
class lineSource {
 public:
  virtual ~lineSource() = default;
  // Gives the next line; false at the end of the trace.
  virtual bool next(traceLine& line) = 0;
};

// A number of the random-number file as a draw takes it.
struct numberTaken {
  int32_t value;
  int64_t position;  // its place in the file, counted from 1
  bool reused;       // the file had run out: this is its last number again
};

// Where the numbers come from.
class numberSource {
 public:
  virtual ~numberSource() = default;
  // The next number for a draw; nullopt when the file holds none at all, or when the word due
  // is not a number, on which the program stops.
  virtual std::optional<numberTaken> take() = 0;
  // After take() gave nullopt: the message of the word that is not a number, as the program
  // gives it; empty when the file holds no number at all.
  virtual std::string stopMessage() const = 0;
};

// What a line records.
enum class noteKind {
  none,              // a slot header, a line of hyphens, a line of a banner
  fileBackoff,       // a backoff line of a file-driven trace
  firstSlotDraw,     // a backoff line of slot 0 of a generator trace
  generatorBackoff,  // any later backoff line of a generator trace
  success,           // a success line; in pt1ab-solver the first line of a success report
  successTime,       // the second line of a success report: the slot and its time
  noAttempts,        // a slot into which nobody was scheduled
  lastSlot,          // the closer of the last slot the run examines
  firstSuccesses     // the slot line of pt1c-solver's report
};

// How the line bears on the end of the run.
enum class runEnd { goesOn, allSucceeded, firstSuccess, slotLimit };

struct lineNote {
  noteKind kind;
  runEnd end;
  int station;
  int64_t slot;            // the slot examined
  int64_t collisions;      // the station's collision count after this collision
  numberTaken number;      // the number the draw took
  int64_t backoff;         // slots skipped after the slot's own; -1 while a drawn one is unknown
  int64_t upperEnd;        // the largest backoff a generator draw allows
  int32_t modOperand;      // the divisor of a generator draw
  int64_t target;          // the slot of the station's next attempt
  int32_t successes;       // successes so far, this one included
  int32_t successesToEnd;  // successes that end the run
  std::array<int64_t, mostStations> firstSuccessIn;  // pt1c-solver: each station's first success
  traceKind program;
};

// Receives every line that obeys the rules, in order, with what it records.
class explanationSink {
 public:
  virtual ~explanationSink() = default;
  virtual void explain(const traceLine& line, const lineNote& note) = 0;
};

// How lines are compared.
enum class lineComparison {
  asWritten,  // runs of blanks and tabs count as one blank; trailing blanks and a CR are ignored
  exact       // byte for byte
};

// How the trace may end.
enum class traceEnd {
  byItsRules,    // it follows the run to its last line
  stoppedEarly,  // it may also stop where the program wrote out its buffer (a signal, a failed
                 // read, a closed pipe), but nowhere else
  atAnyLine      // it may also stop after any whole line, as `head` cuts it; but not before
                 // its first line
};
// In every case a trace may end where the program stops at a word of the random-number file
// that is not a number.

struct replayOptions {
  lineComparison comparison;
  traceEnd end;
};

// A line that breaks a rule.
struct traceFault {
  int64_t line;          // counted from 1
  std::string expected;  // the line due, quoted, or what is due instead of a line
  std::string found;     // the line found, quoted, or what was found instead
  std::string reason;    // why that line is due
  std::string hint;      // the rule it breaks, in words, without the line due or its values
};

// `expected "...", found "...": reason`.
std::string faultMessage(const traceFault& fault);

// `found "...": hint`, which does not tell what is due.
std::string hintMessage(const traceFault& fault);

// What the replay saw of the run; the statistical tests of the generator traces use it.
struct traceStatistics {
  int64_t lastSlotClosed = -1;          // the last slot whose closer the trace holds
  int64_t numbersRead = 0;              // numbers taken by the backoff lines of the trace
  bool numbersReused = false;           // a backoff took a number after the file's last one
  bool endsAtNumberRead = false;        // a stopped trace ends where a backoff takes a number
  bool endedBySuccess = false;          // a run that ends at its first success did so
  bool slotOneSuccessReturned = false;  // a station that succeeded in slot 1 backed off in 2
  int64_t farthestReachedJump = 0;      // the longest backoff whose target slot was examined
  int64_t firstSlotDraws = 0;           // first-slot draws, one per station
  std::array<int64_t, mostStations> firstSlotTwos{};  // first-slot draws of slot 2, per station
  int64_t backoffsWithRange = 0;                      // backoffs whose upper end was at least 1
  double backoffFractionSum = 0;                      // b / upper end summed over those backoffs
};

struct replayResult {
  traceStatistics statistics;
  std::optional<traceFault> fault;
  bool stoppedEarly;  // the trace obeys the rules but ends before the run does
  int64_t lines;      // lines taken from the trace
  // The trace ends where the program stops at a word of the random-number file that is not a
  // number: that word's message. Every line obeys the rules, and the run ends there too.
  std::string stoppedByNumbers;
  // Compared as written, the first line began with a UTF-8 byte-order mark, read as not there.
  bool byteOrderMark;
  // Compared as written, the trace ends without the empty line that ends the run (an editor
  // dropped it), read as there; or it holds one more empty line after the run's last line, the
  // line of that number, read as not there (0 when none).
  bool finalEmptyLineMissing;
  int64_t emptyLineAfterEnd;
  // The trace holds no line at all where the run prints some: no work to check, rather than
  // a wrong one. The fault says what was due.
  bool emptyTrace;
  // The run stops at a word of the random-number file that is not a number, or at a file that
  // holds none, and the trace goes on after it: the numbers are at fault, not the trace. The
  // message of the word, as stopMessage() gives it; the fault says where the trace goes on.
  std::string numbersAtFault;
};

// What a check says of a trace that goes on where its numbers stop the run (numbersAtFault):
// the word, where the trace goes on, and what to do.
std::string numbersFaultMessage(const replayResult& result);

replayResult replayTrace(const traceProgram& program, lineSource& lines, numberSource& numbers,
                         explanationSink& sink, const replayOptions& options);

}  // namespace traceCheck
