#include "trace_replay.h"

#include <charconv>
#include <system_error>

#include "backoff.h"
#include "generator_backoff.h"
#include "line_notes.h"
#include "line_text.h"
#include "output.h"
#include "pending_slot_counts.h"
#include "records.h"
#include "success_markers.h"
#include "success_report.h"
#include "trace_texts.h"

namespace traceCheck {
namespace {

using contention::stations;

constexpr std::string_view withoutNewline(std::string_view text) {
  return text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
}

constexpr std::string_view hyphens = withoutNewline(contention::dashes);
constexpr std::string_view noAttemptsText = withoutNewline(contention::noAttemptLine);

constexpr std::string_view stationZeroMarker = withoutNewline(contention::stationZeroMarker);
constexpr std::string_view firstMarker = withoutNewline(contention::firstMarker);
constexpr std::string_view asterisks = withoutNewline(contention::reportAsterisks);
constexpr std::string_view reportTitle = withoutNewline(contention::reportTitle);
using contention::nextPacketDelay;

// The file-driven draws of the replay count their attempts in pendingSlotCounts, not in the
// programs' tables of every slot; these empty tables take no count.
const contention::slotTables noTables{};

// A line that breaks a rule ends the replay by this exception.
struct faultFound {
  traceFault fault;
};

// A trace that may stop early has ended at a place where it may.
struct traceStopped {};

// The trace has ended where the program stops at a word of the random-number file that is not
// a number.
struct numbersStopped {
  std::string message;
};

// The line due next, for messages: the line itself or a description of what is due, and why.
struct dueLine {
  std::string_view text;
  bool isLine;
  std::string_view why;  // a fixed reason, or empty when the note gives it
  const lineNote* note;
};

struct replay {
  const traceProgram& program;
  lineSource& lines;
  numberSource& numbers;
  explanationSink& sink;
  replayOptions options;

  traceLine next{};  // the line looked at but not taken yet, when hasNext
  bool hasNext = false;
  bool atEnd = false;
  int64_t lineNumber = 0;      // lines taken
  bool cutAllowedHere = true;  // the program wrote out its buffer after the line taken last

  // Where the run stands, for the message of a trace that ends too soon.
  int64_t slotExamined = 0;      // the slot whose header was taken last
  int32_t successesTaken = 0;    // successes whose line the trace holds
  int64_t lastSuccessSlot = -1;  // the slot of the latest of them
  bool runEnding = false;        // the success that ends the run is printed; its closer is due
  std::string reportDue{};       // pt1c-solver: the report that is due

  std::array<stations, mostStations> st{};
  std::array<int64_t, mostStations> scheduledIn{};  // the slot of each station's latest draw
  generatorTrace::pendingSlotCounts timeArray{};
  int32_t successes = 0;
  std::array<int64_t, mostStations> firstSuccessIn{};
  traceStatistics statistics{};
  lineNote none{};

  std::array<char, 256> expected{};                          // the line due, built in place
  std::array<char, contention::successReportRoom> report{};  // a success report, as printed
  std::array<char, longestLine> foundRoom{};
  std::array<char, longestLine> expectedRoom{};
  std::array<char, longestLine> partRoom{};
  std::array<char, longestLine> zerosRoom{};
};

std::string reasonOf(const dueLine& due) {
  return due.note != nullptr ? noteText(*due.note) : std::string(due.why);
}

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found, std::string reason) {
  throw faultFound{{line, due.isLine ? quoted(due.text) : std::string(due.text), std::move(found),
                    std::move(reason)}};
}

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found) {
  faultAt(line, due, std::move(found), reasonOf(due));
}

bool lookAhead(replay& run) {
  if (!run.hasNext && !run.atEnd) {
    run.hasNext = run.lines.next(run.next);
    run.atEnd = !run.hasNext;
  }
  return run.hasNext;
}

bool atTraceEnd(replay& run) { return !lookAhead(run); }

// Whether the trace may end after the line taken last, by the options.
bool mayStopHere(const replay& run) {
  return (run.options.end == traceEnd::stoppedEarly && run.cutAllowedHere) ||
         (run.options.end == traceEnd::atAnyLine && run.lineNumber > 0);
}

// "success 5 of 6 in slot 26; the run goes on to the sixth"
std::string successesSoFar(const replay& run) {
  const int32_t toEnd = run.program.stationsExamined;
  if (run.successesTaken == 0) {
    return "slot " + std::to_string(run.slotExamined) +
           ", no success yet; the run goes on to the " + ordinalWord(toEnd) + " success";
  }
  std::string text = "success " + std::to_string(run.successesTaken) + " of " +
                     std::to_string(toEnd) + " in slot " + std::to_string(run.lastSuccessSlot);
  if (run.runEnding) return text + "; a line of hyphens and an empty line end the run";
  if (run.slotExamined > run.lastSuccessSlot) {
    text += ", now slot " + std::to_string(run.slotExamined);
  }
  return text + "; the run goes on to the " + ordinalWord(run.successesTaken + 1);
}

// Where the run stands when the trace ends too soon.
std::string whereTheRunStands(const replay& run) {
  switch (run.program.kind) {
    case traceKind::slotTrace:
    case traceKind::reportedTrace: return successesSoFar(run);
    case traceKind::finalReport: return run.reportDue;
    case traceKind::generatorTrace: break;
  }
  const std::string slot = std::to_string(run.slotExamined);
  if (run.runEnding) {
    return "the first success, in slot " + slot +
           ", ends the run after a line of hyphens and an empty line";
  }
  if (runsWithoutEnd(run.program)) return "slot " + slot + "; the run has no end of its own";
  const std::string lastSlot = std::to_string(run.program.slotLimit - 1);
  return "no success in slots 0 to " + slot +
         "; the run goes on to its first success or to the end of slot " + lastSlot;
}

[[noreturn]] void traceEndsWhereDue(const replay& run, const dueLine& due) {
  if (mayStopHere(run)) throw traceStopped{};
  if (run.lineNumber == 0) faultAt(1, due, "an empty trace");
  faultAt(run.lineNumber + 1, due, "the end of the trace", whereTheRunStands(run));
}

// The next line, looked at but not taken, as a message shows it.
std::string nextLineFound(const replay& run) {
  return run.next.tooLong ? std::string("a line longer than any of a trace")
                          : quoted(run.next.text);
}

// The line found, quoted, and said to be cut when the trace ends inside it.
std::string foundText(const traceLine& line) {
  if (line.endsWithNewline) return quoted(line.text);
  return quoted(line.text) + " with no end of line: the trace is cut inside it";
}

// Takes the next line, which must be whole; cutAllowedAfter says whether the program writes
// out its buffer after it. As a person writes a trace, its last line may lack the end of line
// and still be whole: it is judged by its text, and said to be cut only when that is wrong.
traceLine takeLine(replay& run, const dueLine& due, bool cutAllowedAfter) {
  if (!lookAhead(run)) traceEndsWhereDue(run, due);
  run.hasNext = false;
  ++run.lineNumber;
  const traceLine line = run.next;
  if (line.tooLong) {
    faultAt(run.lineNumber, due,
            "a line longer than " + std::to_string(longestLine) + " bytes, which no trace holds");
  }
  if (!line.endsWithNewline && run.options.comparison == lineComparison::exact) {
    faultAt(run.lineNumber, due, foundText(line));
  }
  run.cutAllowedHere = cutAllowedAfter;
  return line;
}

bool sameLine(replay& run, std::string_view found, std::string_view expected) {
  if (found == expected) return true;
  if (run.options.comparison == lineComparison::exact) return false;
  return asWritten(found, textPart::wholeLine, run.foundRoom) ==
         asWritten(expected, textPart::wholeLine, run.expectedRoom);
}

// What a line that holds the words and numbers due, but not its blanks, is told instead of the
// note, whose arithmetic it already follows.
constexpr std::string_view blanksOnlyReason =
    "only the blanks differ: a blank or tab is missing where the line due has one, or stands "
    "where it has none";
constexpr std::string_view leadingZerosReason =
    "a number is written with a leading zero, which the programs never write";
constexpr std::string_view exactBlanksReason =
    "only runs of blanks and tabs, trailing blanks or a CR differ, and lines are compared byte "
    "for byte";

// How the found line differs from the line due when it holds the words and numbers due.
struct formDifference {
  bool sameAsWritten;     // the same as a person writes it
  bool blanksOnly;        // the same once every blank and tab is taken out
  bool leadingZerosOnly;  // the same once the blanks and the numbers' leading zeros are out
};

std::string_view reasonOfDifference(const replay& run, formDifference difference) {
  if (difference.sameAsWritten && run.options.comparison == lineComparison::exact) {
    return exactBlanksReason;
  }
  if (difference.blanksOnly) return blanksOnlyReason;
  if (difference.leadingZerosOnly) return leadingZerosReason;
  return {};
}

[[noreturn]] void wrongLine(const replay& run, dueLine due, const traceLine& found,
                            formDifference difference) {
  const std::string_view reason = reasonOfDifference(run, difference);
  if (!reason.empty()) {
    due.why = reason;
    due.note = nullptr;
  }
  faultAt(run.lineNumber, due, foundText(found));
}

formDifference formDifferenceOf(replay& run, std::string_view found, std::string_view expected) {
  formDifference difference{};
  difference.sameAsWritten = asWritten(found, textPart::wholeLine, run.foundRoom) ==
                             asWritten(expected, textPart::wholeLine, run.expectedRoom);
  const std::string_view foundWords = withoutBlanks(found, run.foundRoom);
  const std::string_view expectedWords = withoutBlanks(expected, run.expectedRoom);
  difference.blanksOnly = foundWords == expectedWords;
  difference.leadingZerosOnly = withoutLeadingZeros(foundWords, run.partRoom) == expectedWords;
  return difference;
}

// What a wrong line is told when its blanks and leading zeros are not what is wrong with it.
struct wrongLineReasons {
  // A line the program prints in other circumstances, which only the place of a blank tells
  // from the line due: found byte for byte (a CR at its end aside), it is wrong however lines
  // are compared, for this reason.
  std::string_view otherForm;
  std::string_view otherFormReason;
  // The reason for any other wrong line, or empty for the note's; nullptr: the note's.
  std::string (*reasonOf)(replay& run, const lineNote& note, std::string_view found) = nullptr;
};

std::string_view withoutCarriageReturn(std::string_view text) {
  return text.ends_with('\r') ? text.substr(0, text.size() - 1) : text;
}

void expectLine(replay& run, std::string_view expected, bool cutAllowedAfter, const lineNote& note,
                std::string_view why = {}, const wrongLineReasons& reasons = {}) {
  const dueLine due{expected, true, why, note.kind == noteKind::none ? nullptr : &note};
  const traceLine line = takeLine(run, due, cutAllowedAfter);
  if (!reasons.otherForm.empty() && withoutCarriageReturn(line.text) == reasons.otherForm) {
    faultAt(run.lineNumber, due, foundText(line), std::string(reasons.otherFormReason));
  }
  if (!sameLine(run, line.text, expected)) {
    const formDifference difference = formDifferenceOf(run, line.text, expected);
    if (reasons.reasonOf != nullptr && reasonOfDifference(run, difference).empty()) {
      // The reason may build lines of its own in run.expected, where the line due is.
      const std::string lineDue(expected);
      std::string reason = reasons.reasonOf(run, note, line.text);
      if (!reason.empty()) {
        faultAt(run.lineNumber, {lineDue, true, "", nullptr}, foundText(line), std::move(reason));
      }
      wrongLine(run, {lineDue, true, why, due.note}, line, difference);
    }
    wrongLine(run, due, line, difference);
  }
  run.sink.explain(line, note);
}

void expectEndOfTrace(replay& run, std::string_view why) {
  if (atTraceEnd(run)) return;
  faultAt(run.lineNumber + 1, {"the end of the trace", false, why, nullptr}, nextLineFound(run));
}

std::string_view built(replay& run, const char* end) {
  return {run.expected.data(), static_cast<std::size_t>(end - run.expected.data())};
}

std::string_view headerLine(replay& run, int64_t slot) {
  char* at = contention::append(run.expected.data(), contention::check);
  return built(run, contention::append(at, slot));
}

char* appendBackoffStart(char* at, int n) {
  at = contention::append(at, contention::stationStr);
  at = contention::append(at, int64_t{n});
  return contention::append(at, contention::backing);
}

std::string_view backoffLine(replay& run, int n, int64_t slot, int64_t c) {
  char* at = appendBackoffStart(run.expected.data(), n);
  at = contention::append(at, slot);
  at = contention::append(at, contention::collisionsStr);
  return built(run, contention::append(at, c));
}

std::string_view successLine(replay& run, int n, std::string_view marker) {
  char* at = contention::append(run.expected.data(), contention::stationStr);
  at = contention::append(at, int64_t{n});
  at = contention::append(at, contention::successWord);
  return built(run, contention::append(at, withoutNewline(marker)));
}

// The two lines of the success report of station n in slot s, exactly as the programs print
// them.
struct reportLines {
  std::string_view stationLine;
  std::string_view slotLine;
};

reportLines successReport(replay& run, int n, int64_t s) {
  const char* end = contention::appendSuccessReport(run.report.data(), n, s);
  const std::string_view text(run.report.data(), static_cast<std::size_t>(end - run.report.data()));
  const std::size_t newline = text.find('\n');
  return {text.substr(0, newline), text.substr(newline + 1)};
}

void expectSlotHeader(replay& run, int64_t slot) {
  expectLine(run, hyphens, false, run.none, "every slot begins with a line of hyphens");
  expectLine(run, headerLine(run, slot), true, run.none, "the slots come one after another");
  run.slotExamined = slot;
}

constexpr std::string_view closerReason =
    "the slot's stations are done: a line of hyphens and an empty line close it";

void expectSlotCloser(replay& run, const lineNote& note) {
  expectLine(run, hyphens, false, run.none, closerReason);
  expectLine(run, "", true, note, closerReason);
}

lineNote noteFor(const replay& run, noteKind kind, int n, int64_t slot) {
  lineNote note = run.none;
  note.kind = kind;
  note.station = n;
  note.slot = slot;
  return note;
}

void expectNoAttempts(replay& run, int64_t slot) {
  expectLine(run, noAttemptsText, false, noteFor(run, noteKind::noAttempts, 0, slot));
}

void expectLastSlotCloser(replay& run, int64_t slot) {
  if (slot == run.program.slotLimit - 1) {
    expectSlotCloser(run, noteFor(run, noteKind::lastSlot, 0, slot));
  } else {
    expectSlotCloser(run, run.none);
  }
  run.statistics.lastSlotClosed = slot;
}

// The next number of the file for a draw. A word that is not a number stops the run there, as
// it stops the program: the trace must end there too.
numberTaken takeNumber(replay& run) {
  std::optional<numberTaken> number = run.numbers.take();
  if (!number) {
    std::string message = run.numbers.stopMessage();
    if (message.empty()) {
      faultAt(run.lineNumber + 1, {"a backoff line", false, "", nullptr},
              "that it takes a number, but the random-number file holds none");
    }
    if (atTraceEnd(run)) throw numbersStopped{std::move(message)};
    faultAt(
        run.lineNumber + 1, {"the end of the trace", false, "", nullptr}, nextLineFound(run),
        "the run stops here, at a word of the random-number file that is not a number: " + message);
  }
  ++run.statistics.numbersRead;
  if (number->reused) run.statistics.numbersReused = true;
  return *number;
}

void schedule(replay& run, int n, int64_t from) {
  run.scheduledIn[n] = from;
  generatorTrace::countAttempt(run.timeArray, run.st[n].arrivalTimeSlot);
}

// The trace ends before a draw, where it may stop. When the word due is not a number the
// program stops at this draw, and the run ends here too; the replay ends either way, so the
// word is not missed.
[[noreturn]] void stopBeforeDraw(replay& run) {
  if (!run.numbers.take()) {
    std::string message = run.numbers.stopMessage();
    if (!message.empty()) throw numbersStopped{std::move(message)};
  }
  throw traceStopped{};
}

// --- Lines of other stations ---

// Whether station m has a line in slot s after station n's: all stations have one in slot 0,
// and later those scheduled in the slot, in increasing number.
bool hasLineAfter(const replay& run, int m, int n, int64_t s) {
  return m > n && m < run.program.stationsExamined && (s == 0 || run.st[m].arrivalTimeSlot == s);
}

// The station whose line follows station n's in slot s, or -1.
int stationAfter(const replay& run, int n, int64_t s) {
  for (int m = n + 1; m < run.program.stationsExamined; ++m) {
    if (hasLineAfter(run, m, n, s)) return m;
  }
  return -1;
}

// Whether the line found begins as station m's line does, blanks aside.
bool beginsAsStationLine(replay& run, std::string_view found, int m) {
  std::array<char, 64> startText{};
  char* at = contention::append(startText.data(), contention::stationStr);
  at = contention::append(contention::append(at, int64_t{m}), ":");
  const std::string_view start(startText.data(), static_cast<std::size_t>(at - startText.data()));
  return withoutBlanks(found, run.foundRoom).starts_with(withoutBlanks(start, run.partRoom));
}

// Station n's line is due and the line found has its draw but station m's number: the stations
// come in another order, or are counted from 1. Empty when m has no line in the slot and is
// not the station after n.
std::string reasonOfOtherNumber(const replay& run, int n, int m, int64_t s) {
  const std::string due = "station " + std::to_string(n) + " is due: stations are ";
  const std::string stations = ", 0 to " + std::to_string(run.program.stationsExamined - 1);
  // A trace that counts from 1 shows it first at station 0's line of slot 0.
  if (m == n + 1 && ((n == 0 && s == 0) || m == run.program.stationsExamined)) {
    return due + "numbered from 0" + stations;
  }
  if (hasLineAfter(run, m, n, s)) return due + "examined in increasing number" + stations;
  return {};
}

// Station n's line is due and the line found is station m's, the one due after it.
std::string reasonOfLineDueNext(const replay& run, int n, int m) {
  return "station " + std::to_string(n) + " is due: the line found is station " +
         std::to_string(m) + "'s, the one due after it; stations are examined in increasing " +
         "number, 0 to " + std::to_string(run.program.stationsExamined - 1);
}

// --- The file-driven traces of pt1b-solver and pt1ab-solver ---

// A wrong backoff line that would be right for another station of the slot says so.
std::string reasonOfFileBackoff(replay& run, const lineNote& note, std::string_view found) {
  const int n = note.station;
  for (int m = 0; m <= run.program.stationsExamined; ++m) {
    if (m == n) continue;
    const std::string withNumber(backoffLine(run, m, note.target, note.collisions));
    if (!sameLine(run, found, withNumber)) continue;
    std::string reason = reasonOfOtherNumber(run, n, m, note.slot);
    if (!reason.empty()) return reason;
  }
  const int next = stationAfter(run, n, note.slot);
  if (next < 0 || !beginsAsStationLine(run, found, next)) return {};
  // The next station's draw takes the next number. The replay ends at this line, so the
  // number is not missed.
  const std::optional<numberTaken> number = run.numbers.take();
  if (!number) return {};
  stations station = run.st[next];
  contention::applyBackoff(station, number->value, noTables);
  if (!sameLine(run, found, backoffLine(run, next, station.arrivalTimeSlot, station.collisions))) {
    return {};
  }
  return reasonOfLineDueNext(run, n, next);
}

void expectFileBackoff(replay& run, int n, int64_t s) {
  stations& station = run.st[n];
  lineNote note = noteFor(run, noteKind::fileBackoff, n, s);
  // A trace that may stop here stops before the program's draw; one that may not is told the
  // line due, with the number it takes.
  if (atTraceEnd(run) && mayStopHere(run)) stopBeforeDraw(run);
  note.number = takeNumber(run);
  contention::applyBackoff(station, note.number.value, noTables);
  schedule(run, n, s);
  note.collisions = station.collisions;
  note.backoff = station.backoff;
  note.target = station.arrivalTimeSlot;
  expectLine(run, backoffLine(run, n, station.arrivalTimeSlot, station.collisions), true, note, {},
             {{}, {}, reasonOfFileBackoff});
}

// The success line has been taken.
void successTaken(replay& run, int64_t s) {
  ++run.successesTaken;
  run.lastSuccessSlot = s;
}

// The marker that only the place of a blank tells from this one, or empty.
std::string_view confusableMarker(std::string_view marker) {
  if (marker == contention::successMarker) return contention::finalMarker;
  if (marker == contention::finalMarker) return contention::successMarker;
  return {};
}

// Which marker a success takes: "success 5 of 6 takes "...": the final marker is for the sixth".
std::string reasonOfMarker(const lineNote& note, std::string_view marker) {
  const std::string takes = "success " + std::to_string(note.successes) + " of " +
                            std::to_string(note.successesToEnd) + " takes " +
                            quoted(withoutNewline(marker)) + ": ";
  const std::string last = ordinalWord(note.successesToEnd);
  if (marker == contention::finalMarker) {
    return takes + "the ordinary marker is for the successes before the " + last;
  }
  return takes + "the final marker is for the " + last;
}

// A line that ends with a marker, and what the same line with the confusable marker is told.
struct markedLine {
  std::string otherForm;
  std::string otherFormReason;
};

markedLine confusableForm(std::string_view lineStart, std::string_view marker,
                          const lineNote& note) {
  const std::string_view other = confusableMarker(marker);
  if (other.empty()) return {};
  return {std::string(lineStart) + std::string(withoutNewline(other)),
          reasonOfMarker(note, marker)};
}

// The duration of a slot as it is written: "51.2".
std::string slotDuration() {
  std::array<char, 32> text{};
  const char* end =
      std::to_chars(text.data(), text.data() + text.size(), contention::timeInterval).ptr;
  return {text.data(), static_cast<std::size_t>(end - text.data())};
}

// The time of slot s in microseconds, exactly: "204.8" for slot 4, "256" for slot 5.
std::string exactSlotTime(int64_t s) {
  std::string digits;
  std::size_t decimals = 0;
  bool afterPoint = false;
  for (char c : slotDuration()) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    digits += c;
    if (afterPoint) ++decimals;
  }
  int64_t scaled = 0;
  if (__builtin_mul_overflow(s, std::stoll(digits), &scaled)) return "?";
  std::string text = std::to_string(scaled);
  if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
  text.insert(text.size() - decimals, ".");
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text;
}

// The time between "which is " and " micro seconds" of a slot line, blanks around it aside.
std::string_view timeIn(std::string_view line) {
  const std::size_t start = line.find(contention::reportWhichIs);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start + contention::reportWhichIs.size());
  while (line.starts_with(' ') || line.starts_with('\t')) line.remove_prefix(1);
  const std::size_t end = line.find(' ');
  return line.substr(0, end == std::string_view::npos ? line.size() : end);
}

// A wrong time of a success report: "4 x 51.2 = 204.8, printed with at most six significant
// digits", the printed form when it differs, and whether the time found is the same time
// written out in full. Empty when the slot and time are right and something after them is
// wrong: the note says then which success it is.
std::string reasonOfSuccessTime(replay& run, const lineNote& note, std::string_view found) {
  const std::string slotLine(successReport(run, note.station, note.slot).slotLine);
  const std::string_view dueAsWritten = asWritten(slotLine, textPart::fragment, run.expectedRoom);
  if (asWritten(found, textPart::wholeLine, run.foundRoom).starts_with(dueAsWritten)) return {};
  const std::string printed(timeIn(slotLine));
  const std::string exact = exactSlotTime(note.slot);
  std::string reason = std::to_string(note.slot) + " x " + slotDuration() + " = " + exact +
                       ", printed with at most six significant digits";
  if (printed != exact) reason += " as " + printed;
  const std::string_view foundTime = timeIn(found);
  double value = 0;
  const auto [end, error] = std::from_chars(foundTime.data(), foundTime.data() + foundTime.size(),
                                            value, std::chars_format::fixed);
  const double time = static_cast<double>(note.slot) * contention::timeInterval;
  const bool sameTime = !foundTime.empty() && error == std::errc{} &&
                        end == foundTime.data() + foundTime.size() && value - time <= 0.5 &&
                        time - value <= 0.5;
  if (sameTime && foundTime != printed) {
    if (printed.find('e') != std::string::npos) {
      reason += "; " + std::string(foundTime) + " is in fixed notation";
    } else if (foundTime.size() > printed.size()) {
      reason += "; " + std::string(foundTime) + " is the same time with more digits";
    }
  }
  return reason;
}

lineNote successNote(replay& run, int n, int64_t s) {
  lineNote note = noteFor(run, noteKind::success, n, s);
  note.successes = run.successes;
  note.successesToEnd = run.program.stationsExamined;
  if (run.successes == note.successesToEnd) note.end = runEnd::allSucceeded;
  return note;
}

void expectReportedSuccess(replay& run, int n, int64_t s, const lineNote& note) {
  const reportLines report = successReport(run, n, s);
  expectLine(run, report.stationLine, false, note);
  successTaken(run, s);
  std::string_view marker = contention::successMarker;
  if (run.successes == 1) {
    marker = firstMarker;
  } else if (note.end == runEnd::allSucceeded) {
    marker = contention::finalMarker;
  }
  lineNote timeNote = note;
  timeNote.kind = noteKind::successTime;
  const markedLine confusable = confusableForm(report.slotLine, marker, timeNote);
  char* at = contention::append(run.expected.data(), report.slotLine);
  expectLine(run, built(run, contention::append(at, withoutNewline(marker))), false, timeNote, {},
             {confusable.otherForm, confusable.otherFormReason, reasonOfSuccessTime});
}

// Returns whether this success ended the run.
bool expectFileSuccess(replay& run, int n, int64_t s) {
  ++run.successes;
  const lineNote note = successNote(run, n, s);
  const bool last = note.end == runEnd::allSucceeded;
  if (run.program.kind == traceKind::reportedTrace) {
    expectReportedSuccess(run, n, s, note);
  } else {
    std::string_view marker = last ? contention::finalMarker : contention::successMarker;
    if (n == 0) marker = stationZeroMarker;
    const std::string start(successLine(run, n, ""));
    const markedLine confusable = confusableForm(start, marker, note);
    expectLine(run, successLine(run, n, marker), false, note, {},
               {confusable.otherForm, confusable.otherFormReason});
    successTaken(run, s);
  }
  if (!last) return false;
  run.runEnding = true;
  constexpr std::string_view why = "a line of hyphens and an empty line follow the last success";
  expectLine(run, hyphens, false, run.none, why);
  expectLine(run, "", true, run.none, why);
  expectEndOfTrace(run, "the sixth success ended the run");
  return true;
}

// "slot 9 is the last slot examined"
std::string lastSlotExamined(const replay& run) {
  return "slot " + std::to_string(run.program.slotLimit - 1) + " is the last slot examined";
}

void replayFileDrivenTrace(replay& run) {
  const int last = run.program.stationsExamined - 1;
  for (int64_t s = 0; s < run.program.slotLimit; ++s) {
    generatorTrace::forgetSlotsBefore(run.timeArray, s);
    const int32_t attempts = generatorTrace::attemptsIn(run.timeArray, s);
    expectSlotHeader(run, s);
    for (int n = 0; n <= last; ++n) {
      const stations& station = run.st[n];
      if (attempts == 1 && station.arrivalTimeSlot == s) {
        if (expectFileSuccess(run, n, s)) return;
      } else if (station.arrivalTimeSlot == s || s == 0) {
        expectFileBackoff(run, n, s);
      } else if (attempts == 0 && n == last) {
        expectNoAttempts(run, s);
      }
    }
    expectLastSlotCloser(run, s);
  }
  expectEndOfTrace(run, lastSlotExamined(run));
}

// --- The report of pt1c-solver ---

// The report due and each station's first success, for a report that is missing or wrong.
std::string reportDue(replay& run, const lineNote& note) {
  const std::string slotLine(successReport(run, note.station, note.slot).slotLine);
  return "the report is due: slot " + std::to_string(note.slot) + ", station " +
         std::to_string(note.station) + ", " + std::string(timeIn(slotLine)) + " micro seconds; " +
         noteText(note);
}

std::string reasonOfReport(replay& run, const lineNote& /*note*/, std::string_view /*found*/) {
  return run.reportDue;
}

// The time line of the report: a wrong time is told its arithmetic, anything else the report.
std::string reasonOfReportTime(replay& run, const lineNote& note, std::string_view found) {
  std::string reason = reasonOfSuccessTime(run, note, found);
  return reason.empty() ? run.reportDue : reason;
}

struct finalReport {
  int station;
  int64_t slot;
};

// Runs pt1c-solver's stations until the last of them first succeeds, as the program does
// without printing; nullopt when that does not happen within the slot limit.
std::optional<finalReport> runSilently(replay& run) {
  const int last = run.program.stationsExamined - 1;
  int firstTransmissions = 0;
  for (int64_t s = 0; s < run.program.slotLimit; ++s) {
    generatorTrace::forgetSlotsBefore(run.timeArray, s);
    const int32_t attempts = generatorTrace::attemptsIn(run.timeArray, s);
    for (int n = 0; n <= last; ++n) {
      stations& station = run.st[n];
      if (attempts == 1 && station.arrivalTimeSlot == s) {
        if (++station.packetsTransmitted == 1) {
          run.firstSuccessIn[n] = s;
          if (++firstTransmissions == run.program.stationsExamined) return finalReport{n, s};
        }
        station.arrivalTimeSlot = s + nextPacketDelay;
        schedule(run, n, s);
        station.collisions = 0;
      } else if (station.arrivalTimeSlot == s) {
        contention::applyBackoff(station, takeNumber(run).value, noTables);
        schedule(run, n, s);
      }
    }
  }
  return std::nullopt;
}

void replayFinalReport(replay& run) {
  const std::optional<finalReport> report = runSilently(run);
  if (!report) {
    expectEndOfTrace(run, "no station's report comes by the slot limit, so the run prints nothing");
    return;
  }
  lineNote note = noteFor(run, noteKind::firstSuccesses, report->station, report->slot);
  note.firstSuccessIn = run.firstSuccessIn;
  run.reportDue = reportDue(run, note);
  const std::string_view why = run.reportDue;
  const wrongLineReasons toldTheReport{{}, {}, reasonOfReport};
  expectLine(run, "", false, run.none, why);
  expectLine(run, asterisks, false, run.none, why);
  expectLine(run, reportTitle, false, run.none, why);
  expectLine(run, asterisks, false, run.none, why);
  expectLine(run, headerLine(run, report->slot), true, note, {}, toldTheReport);
  const reportLines lines = successReport(run, report->station, report->slot);
  note.kind = noteKind::success;
  note.end = runEnd::allSucceeded;
  expectLine(run, lines.stationLine, false, note, {}, toldTheReport);
  note.kind = noteKind::successTime;
  expectLine(run, lines.slotLine, true, note, {}, {{}, {}, reasonOfReportTime});
  expectEndOfTrace(run, "the report ends the run");
}

// --- The generator traces of backoff-trace5 and backoff-trace6 ---

// The slot of a drawn backoff line: the number between the line's fixed start and end, as the
// programs write it.
std::optional<int64_t> drawnSlot(std::string_view found, std::string_view prefix,
                                 std::string_view suffix) {
  if (found.size() < prefix.size() + suffix.size() || !found.starts_with(prefix) ||
      !found.ends_with(suffix)) {
    return std::nullopt;
  }
  return canonicalNumber(found.substr(prefix.size(), found.size() - prefix.size() - suffix.size()));
}

// How the parts of a drawn backoff line are compared.
enum class textForm { exact, asWritten, withoutBlanks, withoutLeadingZeros };

std::optional<int64_t> drawnSlotAs(replay& run, textForm form, std::string_view found,
                                   std::string_view prefix, std::string_view suffix) {
  if (form == textForm::asWritten) {
    found = asWritten(found, textPart::wholeLine, run.foundRoom);
    prefix = asWritten(prefix, textPart::fragment, run.expectedRoom);
    suffix = asWritten(suffix, textPart::fragment, run.partRoom);
  } else if (form == textForm::withoutBlanks || form == textForm::withoutLeadingZeros) {
    found = withoutBlanks(found, run.foundRoom);
    if (form == textForm::withoutLeadingZeros) found = withoutLeadingZeros(found, run.zerosRoom);
    prefix = withoutBlanks(prefix, run.expectedRoom);
    suffix = withoutBlanks(suffix, run.partRoom);
  }
  return drawnSlot(found, prefix, suffix);
}

// The fixed start of station n's backoff line, or the fixed end with the count c, built in room.
std::string_view backoffStart(std::array<char, 64>& room, int n) {
  const char* end = appendBackoffStart(room.data(), n);
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

std::string_view backoffEnd(std::array<char, 64>& room, int64_t c) {
  const char* end =
      contention::append(contention::append(room.data(), contention::collisionsStr), c);
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

// Whether the line found is station n's drawn backoff line into lowest ... highest with the
// count c, compared as the options say.
bool isDrawnLine(replay& run, std::string_view found, int n, int64_t c, int64_t lowest,
                 int64_t highest) {
  std::array<char, 64> prefixText{};
  std::array<char, 64> suffixText{};
  const textForm form =
      run.options.comparison == lineComparison::asWritten ? textForm::asWritten : textForm::exact;
  const std::optional<int64_t> slot =
      drawnSlotAs(run, form, found, backoffStart(prefixText, n), backoffEnd(suffixText, c));
  return slot && *slot >= lowest && *slot <= highest;
}

// A wrong drawn backoff line that would be right for another station of the slot says so.
std::string reasonOfDrawnBackoff(replay& run, const lineNote& note, std::string_view found,
                                 int64_t lowest, int64_t highest) {
  const int n = note.station;
  for (int m = 0; m <= run.program.stationsExamined; ++m) {
    if (m == n || !isDrawnLine(run, found, m, note.collisions, lowest, highest)) continue;
    std::string reason = reasonOfOtherNumber(run, n, m, note.slot);
    if (!reason.empty()) return reason;
  }
  const int next = stationAfter(run, n, note.slot);
  if (note.kind != noteKind::generatorBackoff || next < 0 ||
      !beginsAsStationLine(run, found, next)) {
    return {};
  }
  // The next station's draw takes the next number. The replay ends at this line, so the
  // number is not missed.
  const std::optional<numberTaken> number = run.numbers.take();
  if (!number) return {};
  const int64_t c = run.st[next].collisions + 1;
  const int64_t upperEnd = number->value % generatorTrace::generatorModOperand(c);
  if (!isDrawnLine(run, found, next, c, note.slot + 1, note.slot + 1 + upperEnd)) return {};
  return reasonOfLineDueNext(run, n, next);
}

// Takes station n's backoff line, whose slot the generator drew: it must lie in lowest ...
// highest, with the collision count c. Gives the slot.
int64_t takeDrawnBackoff(replay& run, int n, int64_t c, int64_t lowest, int64_t highest,
                         lineNote note) {
  char* at = appendBackoffStart(run.expected.data(), n);
  at = contention::append(at, lowest);
  if (highest != lowest) at = contention::append(contention::append(at, ".."), highest);
  at = contention::append(at, contention::collisionsStr);
  const dueLine due{built(run, contention::append(at, c)), true, "", &note};
  const traceLine line = takeLine(run, due, true);

  std::array<char, 64> prefixText{};
  std::array<char, 64> suffixText{};
  const char* prefixEnd = appendBackoffStart(prefixText.data(), n);
  const char* suffixEnd =
      contention::append(contention::append(suffixText.data(), contention::collisionsStr), c);
  const std::string_view prefix(prefixText.data(),
                                static_cast<std::size_t>(prefixEnd - prefixText.data()));
  const std::string_view suffix(suffixText.data(),
                                static_cast<std::size_t>(suffixEnd - suffixText.data()));
  const auto inRange = [lowest, highest](std::optional<int64_t> slot) {
    return slot && *slot >= lowest && *slot <= highest;
  };
  const textForm form =
      run.options.comparison == lineComparison::asWritten ? textForm::asWritten : textForm::exact;
  const std::optional<int64_t> slot = drawnSlotAs(run, form, line.text, prefix, suffix);
  if (!inRange(slot)) {
    const formDifference difference{
        inRange(drawnSlotAs(run, textForm::asWritten, line.text, prefix, suffix)),
        inRange(drawnSlotAs(run, textForm::withoutBlanks, line.text, prefix, suffix)),
        inRange(drawnSlotAs(run, textForm::withoutLeadingZeros, line.text, prefix, suffix))};
    if (reasonOfDifference(run, difference).empty()) {
      const std::string lineDue(due.text);
      std::string reason = reasonOfDrawnBackoff(run, note, line.text, lowest, highest);
      if (!reason.empty()) {
        faultAt(run.lineNumber, {lineDue, true, "", nullptr}, foundText(line), std::move(reason));
      }
    }
    wrongLine(run, due, line, difference);
  }
  note.backoff = *slot - lowest;
  note.target = *slot;
  run.sink.explain(line, note);
  return *slot;
}

void noteArrival(replay& run, int n, int64_t slot) {
  const int64_t jump = slot - run.scheduledIn[n];
  if (jump > run.statistics.farthestReachedJump) run.statistics.farthestReachedJump = jump;
}

void replayFirstSlot(replay& run) {
  expectSlotHeader(run, 0);
  for (int n = 0; n < run.program.stationsExamined; ++n) {
    lineNote note = noteFor(run, noteKind::firstSlotDraw, n, 0);
    note.collisions = 1;
    const int64_t slot = takeDrawnBackoff(run, n, 1, 1, 2, note);
    ++run.statistics.firstSlotDraws;
    if (slot == 2) ++run.statistics.firstSlotTwos[n];
    run.st[n].collisions = 1;
    run.st[n].arrivalTimeSlot = slot;
    schedule(run, n, 0);
  }
  expectSlotCloser(run, run.none);
  run.statistics.lastSlotClosed = 0;
}

void replayGeneratorBackoff(replay& run, int n, int64_t slot) {
  stations& station = run.st[n];
  const int64_t c = station.collisions + 1;
  if (c == 1 && slot == 2) run.statistics.slotOneSuccessReturned = true;
  lineNote note = noteFor(run, noteKind::generatorBackoff, n, slot);
  note.collisions = c;
  // The program takes the number before it prints the line: a trace stopped here by a failed
  // read ends just before it. A trace that may not stop here is told the line due, with the
  // number it takes.
  run.statistics.endsAtNumberRead = atTraceEnd(run);
  if (atTraceEnd(run) && mayStopHere(run)) stopBeforeDraw(run);
  note.number = takeNumber(run);
  note.modOperand = generatorTrace::generatorModOperand(c);
  note.upperEnd = note.number.value % note.modOperand;
  note.backoff = -1;
  const int64_t target = takeDrawnBackoff(run, n, c, slot + 1, slot + 1 + note.upperEnd, note);
  if (note.upperEnd >= 1) {
    ++run.statistics.backoffsWithRange;
    run.statistics.backoffFractionSum +=
        static_cast<double>(target - slot - 1) / static_cast<double>(note.upperEnd);
  }
  station.collisions = c;
  station.arrivalTimeSlot = target;
  schedule(run, n, slot);
}

// Replays slot T >= 1. Returns whether a success in it ended the run.
bool replayGeneratorSlot(replay& run, int64_t slot) {
  expectSlotHeader(run, slot);
  const int last = run.program.stationsExamined - 1;
  for (int n = 0; n <= last; ++n) {
    stations& station = run.st[n];
    const int32_t attempts = generatorTrace::attemptsIn(run.timeArray, slot);
    if (attempts == 1 && station.arrivalTimeSlot == slot) {
      noteArrival(run, n, slot);
      lineNote note = noteFor(run, noteKind::success, n, slot);
      if (run.program.endsAtFirstSuccess) note.end = runEnd::firstSuccess;
      expectLine(run, successLine(run, n, ""), true, note);
      run.runEnding = run.program.endsAtFirstSuccess;
      expectSlotCloser(run, run.none);
      if (run.program.endsAtFirstSuccess) return true;
      station.arrivalTimeSlot = slotAfterSuccess;
      station.collisions = 0;
      run.scheduledIn[n] = slot;
    } else if (station.arrivalTimeSlot == slot) {
      noteArrival(run, n, slot);
      replayGeneratorBackoff(run, n, slot);
    } else if (n == last && attempts == 0) {
      expectNoAttempts(run, slot);
    }
  }
  expectLastSlotCloser(run, slot);
  return false;
}

void replayGeneratorTrace(replay& run) {
  replayFirstSlot(run);
  for (int64_t slot = 1; slot < run.program.slotLimit; ++slot) {
    generatorTrace::forgetSlotsBefore(run.timeArray, slot);
    if (replayGeneratorSlot(run, slot)) {
      run.statistics.endedBySuccess = true;
      expectEndOfTrace(run, "the first success ended the run");
      return;
    }
  }
  expectEndOfTrace(run, lastSlotExamined(run));
}

}  // namespace

std::string faultMessage(const traceFault& fault) {
  std::string message = "expected " + fault.expected + ", found " + fault.found;
  if (!fault.reason.empty()) message += ": " + fault.reason;
  return message;
}

replayResult replayTrace(const traceProgram& program, lineSource& lines, numberSource& numbers,
                         explanationSink& sink, const replayOptions& options) {
  replay run{program, lines, numbers, sink, options};
  run.none.kind = noteKind::none;
  run.none.end = runEnd::goesOn;
  run.none.backoff = -1;
  run.none.program = program.kind;
  run.firstSuccessIn.fill(-1);
  replayResult result{};
  try {
    switch (program.kind) {
      case traceKind::slotTrace:
      case traceKind::reportedTrace: replayFileDrivenTrace(run); break;
      case traceKind::finalReport: replayFinalReport(run); break;
      case traceKind::generatorTrace: replayGeneratorTrace(run); break;
    }
  } catch (faultFound& found) {
    result.fault = std::move(found.fault);
  } catch (const traceStopped&) {
    result.stoppedEarly = true;
  } catch (numbersStopped& stopped) {
    result.stoppedByNumbers = std::move(stopped.message);
  }
  result.statistics = run.statistics;
  result.lines = run.lineNumber;
  return result;
}

}  // namespace traceCheck
