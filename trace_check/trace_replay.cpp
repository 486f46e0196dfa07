/*
 * Checks a printed trace by running the same contention again and comparing each line with the one
 * due at that point. replayTrace sets up one replay object, which the helpers share, and chooses
 * the replay by the program's kind. A replay builds the line due, takes the next line of the
 * source and hands a match with its note to the sink. A slot drawn by the generator cannot be
 * recomputed: it is read from the line, checked against its range and taken over into the state.
 * Faults and permitted early ends leave by exception.
 */
#include "trace_replay.h"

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

// Drops one final newline, because the programs' texts carry it while the text of a traceLine is
// compared without it. A text without one, the empty text included, comes back unchanged.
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

// The line due next, for messages: the line itself or a description of what is due, and why.
struct dueLine {
  // Often a view into run.expected, so a dueLine has to be used up before the next line is built
  // there.
  std::string_view text;
  bool isLine;
  std::string_view why;  // a fixed reason, or empty when the note gives it
  const lineNote* note;
};

// The state of one replay. The arrays at its end are working room for building and normalising
// lines; two texts that are compared with each other need different rooms, or the second would
// overwrite the first.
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

  std::array<stations, mostStations> st{};
  std::array<int64_t, mostStations> scheduledIn{};  // the slot of each station's latest draw
  generatorTrace::pendingSlotCounts timeArray{};
  int32_t successes = 0;
  // The slot of each station's first success in the final report's run, -1 until it has one, since
  // 0 is a slot number.
  std::array<int64_t, mostStations> firstSuccessIn{};
  traceStatistics statistics{};
  // The pattern that noteFor copies; replayTrace sets its fields before any line is expected.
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

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found) {
  throw faultFound{{line, due.isLine ? quoted(due.text) : std::string(due.text), std::move(found),
                    reasonOf(due)}};
}

// Fetches at most one line and keeps it until takeLine takes it, so repeated calls skip nothing
// and the source is not asked again after its end. lineNumber stays as it is, which is why
// messages about a line not yet taken use lineNumber + 1.
bool lookAhead(replay& run) {
  if (!run.hasNext && !run.atEnd) {
    run.hasNext = run.lines.next(run.next);
    run.atEnd = !run.hasNext;
  }
  return run.hasNext;
}

bool atTraceEnd(replay& run) { return !lookAhead(run); }

[[noreturn]] void traceEndsWhereDue(const replay& run, const dueLine& due) {
  // With stoppedEarly, even an empty trace may stop, because cutAllowedHere starts out true; with
  // atAnyLine at least one line must have been taken.
  const bool mayStop = (run.options.end == traceEnd::stoppedEarly && run.cutAllowedHere) ||
                       (run.options.end == traceEnd::atAnyLine && run.lineNumber > 0);
  if (mayStop) throw traceStopped{};
  faultAt(run.lineNumber + 1, due, run.lineNumber == 0 ? "an empty trace" : "the end of the trace");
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
  // Tested before anything reads the text, so an overlong line is reported by its length and not
  // quoted.
  if (line.tooLong) {
    faultAt(run.lineNumber, due,
            "a line longer than " + std::to_string(longestLine) + " bytes, which no trace holds");
  }
  // In exact comparison a missing end of line is a fault even when the text is right.
  if (!line.endsWithNewline && run.options.comparison == lineComparison::exact) {
    faultAt(run.lineNumber, due, foundText(line));
  }
  // Set only once the line is accepted as whole; the next call that meets the end of the trace
  // judges by this value.
  run.cutAllowedHere = cutAllowedAfter;
  return line;
}

// Equal bytes settle it in either mode. Otherwise, unless the comparison is exact, both texts are
// normalised by asWritten, each in its own room, and compared again.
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

// Tries the smallest difference first, so the reason names no more than is needed to explain the
// mismatch. An empty result means that the words or numbers themselves differ, and the line due
// then keeps its own reason.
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
    // Cleared because reasonOf prefers a note to the fixed reason, which would otherwise not be
    // shown.
    due.note = nullptr;
  }
  faultAt(run.lineNumber, due, foundText(found));
}

formDifference formDifferenceOf(replay& run, std::string_view found, std::string_view expected) {
  formDifference difference{};
  difference.sameAsWritten = asWritten(found, textPart::wholeLine, run.foundRoom) ==
                             asWritten(expected, textPart::wholeLine, run.expectedRoom);
  // The two rooms are filled anew only after the asWritten comparison above is finished. The zeros
  // are then removed into partRoom, since foundWords may still lie in foundRoom.
  const std::string_view foundWords = withoutBlanks(found, run.foundRoom);
  const std::string_view expectedWords = withoutBlanks(expected, run.expectedRoom);
  difference.blanksOnly = foundWords == expectedWords;
  difference.leadingZerosOnly = withoutLeadingZeros(foundWords, run.partRoom) == expectedWords;
  return difference;
}

// The way of every line whose whole text is known beforehand. The note serves twice: it explains a
// matching line to the sink, and it gives the reason when the line is wrong. A note of kind none
// still goes to the sink, but why then gives the reason.
void expectLine(replay& run, std::string_view expected, bool cutAllowedAfter, const lineNote& note,
                std::string_view why = {}) {
  const dueLine due{expected, true, why, note.kind == noteKind::none ? nullptr : &note};
  const traceLine line = takeLine(run, due, cutAllowedAfter);
  if (!sameLine(run, line.text, expected)) {
    wrongLine(run, due, line, formDifferenceOf(run, line.text, expected));
  }
  run.sink.explain(line, note);
}

// Only looks ahead and takes nothing, so a surplus line is reported under the number it would have
// had.
void expectEndOfTrace(replay& run, std::string_view why) {
  if (atTraceEnd(run)) return;
  faultAt(
      run.lineNumber + 1, {"the end of the trace", false, why, nullptr},
      run.next.tooLong ? std::string("a line longer than any of a trace") : quoted(run.next.text));
}

// Wraps what was written from the start of run.expected up to end. The view holds only until
// another line is built, so each built line is compared before the next one is begun.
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

// Writes the whole report into run.report and splits it at its first newline. Because the views do
// not point into run.expected, the slot line can still be copied there with a marker added.
reportLines successReport(replay& run, int n, int64_t s) {
  const char* end = contention::appendSuccessReport(run.report.data(), n, s);
  const std::string_view text(run.report.data(), static_cast<std::size_t>(end - run.report.data()));
  const std::size_t newline = text.find('\n');
  return {text.substr(0, newline), text.substr(newline + 1)};
}

// A stopped trace may end after the header line but not between the hyphens and the header, as the
// two cut arguments say.
void expectSlotHeader(replay& run, int64_t slot) {
  expectLine(run, hyphens, false, run.none, "every slot begins with a line of hyphens");
  expectLine(run, headerLine(run, slot), true, run.none, "the slots come one after another");
}

constexpr std::string_view closerReason =
    "the slot's stations are done: a line of hyphens and an empty line close it";

// The note belongs to the empty line, the last of the slot; the hyphens get none.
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

// Closes whichever slot it is given. Only slot slotLimit - 1 gets the lastSlot note, which is slot
// 9 for a limit of 10. lastSlotClosed moves on only after both lines have matched.
void expectLastSlotCloser(replay& run, int64_t slot) {
  if (slot == run.program.slotLimit - 1) {
    expectSlotCloser(run, noteFor(run, noteKind::lastSlot, 0, slot));
  } else {
    expectSlotCloser(run, run.none);
  }
  run.statistics.lastSlotClosed = slot;
}

// Numbers have to be taken in the order in which the program reads them, slot by slot and station
// by station within a slot; one taken too early or too late would shift every later backoff.
numberTaken takeNumber(replay& run) {
  std::optional<numberTaken> number = run.numbers.take();
  if (!number) {
    faultAt(run.lineNumber + 1, {"a backoff line", false, "", nullptr},
            "that it takes a number, but the random-number file holds none");
  }
  ++run.statistics.numbersRead;
  // Once set, the flag stays set for the rest of the replay.
  if (number->reused) run.statistics.numbersReused = true;
  return *number;
}

// The station's arrivalTimeSlot must already hold the new slot, because that is where the attempt
// is counted; from is the slot in which the choice was made.
void schedule(replay& run, int n, int64_t from) {
  run.scheduledIn[n] = from;
  generatorTrace::countAttempt(run.timeArray, run.st[n].arrivalTimeSlot);
}

// --- The file-driven traces of pt1b-solver and pt1ab-solver ---

void expectFileBackoff(replay& run, int n, int64_t s) {
  stations& station = run.st[n];
  lineNote note = noteFor(run, noteKind::fileBackoff, n, s);
  // A trace that stops here stops before the program's draw.
  if (atTraceEnd(run)) traceEndsWhereDue(run, {"a backoff line", false, "", &note});
  note.number = takeNumber(run);
  // This has to come before schedule and before the note is filled, since both read what it leaves
  // in the station.
  contention::applyBackoff(station, note.number.value, noTables);
  schedule(run, n, s);
  note.collisions = station.collisions;
  note.backoff = station.backoff;
  note.target = station.arrivalTimeSlot;
  expectLine(run, backoffLine(run, n, station.arrivalTimeSlot, station.collisions), true, note);
}

// Expects run.successes to include this success already. The end it writes into the note also
// tells expectFileSuccess whether the run is over.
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
  std::string_view marker = contention::successMarker;
  // The marker stands on the slot line, not on the station line; the first success and the one
  // that ends the run have their own.
  if (run.successes == 1) {
    marker = firstMarker;
  } else if (note.end == runEnd::allSucceeded) {
    marker = contention::finalMarker;
  }
  char* at = contention::append(run.expected.data(), report.slotLine);
  lineNote timeNote = note;
  timeNote.kind = noteKind::successTime;
  expectLine(run, built(run, contention::append(at, withoutNewline(marker))), false, timeNote);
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
    // Station 0's marker replaces the other two, even when its success is the last one.
    if (n == 0) marker = stationZeroMarker;
    expectLine(run, successLine(run, n, marker), false, note);
  }
  if (!last) return false;
  constexpr std::string_view why = "a line of hyphens and an empty line follow the last success";
  expectLine(run, hyphens, false, run.none, why);
  expectLine(run, "", true, run.none, why);
  expectEndOfTrace(run, "the sixth success ended the run");
  return true;
}

void replayFileDrivenTrace(replay& run) {
  const int last = run.program.stationsExamined - 1;
  for (int64_t s = 0; s < run.program.slotLimit; ++s) {
    // Entries of past slots must go before new attempts are counted, because the table has room
    // only for the examined slot and one pending attempt per station.
    generatorTrace::forgetSlotsBefore(run.timeArray, s);
    const int32_t attempts = generatorTrace::attemptsIn(run.timeArray, s);
    expectSlotHeader(run, s);
    for (int n = 0; n <= last; ++n) {
      const stations& station = run.st[n];
      // In slot 0 no draw has been counted yet, so attempts is 0, this branch is closed and every
      // station takes its first backoff. A station that succeeds is not scheduled again: its slot
      // falls behind the run, so it adds just one to the successes.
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
  expectEndOfTrace(run, "the run examines no slot after this one");
}

// --- The report of pt1c-solver ---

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
        // Later successes of the same station do not count towards the end, but the station goes
        // on sending and so still collides with the others.
        if (++station.packetsTransmitted == 1) {
          run.firstSuccessIn[n] = s;
          // Returns before anything is rescheduled: this station and this slot are the ones the
          // report names.
          if (++firstTransmissions == run.program.stationsExamined) return finalReport{n, s};
        }
        // The next packet is an attempt like any other, so it is counted through schedule, and it
        // starts with the collision count back at 0.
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
  // The whole run is worked out before the first line is looked at, since the program prints
  // nothing until its end.
  const std::optional<finalReport> report = runSilently(run);
  if (!report) {
    expectEndOfTrace(run, "no station's report comes by the slot limit, so the run prints nothing");
    return;
  }
  constexpr std::string_view why =
      "the last of the five stations has succeeded a first time: the report follows";
  expectLine(run, "", false, run.none, why);
  expectLine(run, asterisks, false, run.none, why);
  expectLine(run, reportTitle, false, run.none, why);
  expectLine(run, asterisks, false, run.none, why);
  lineNote note = noteFor(run, noteKind::firstSuccesses, report->station, report->slot);
  note.firstSuccessIn = run.firstSuccessIn;
  expectLine(run, headerLine(run, report->slot), true, note);
  // Replaces nothing that is still needed: the header line built in run.expected has already been
  // compared. The same note is used again with another kind for each of the remaining lines.
  const reportLines lines = successReport(run, report->station, report->slot);
  note.kind = noteKind::success;
  note.end = runEnd::allSucceeded;
  expectLine(run, lines.stationLine, false, note);
  note.kind = noteKind::successTime;
  expectLine(run, lines.slotLine, true, note);
  expectEndOfTrace(run, "the report ends the run");
}

// --- The generator traces of backoff-trace5 and backoff-trace6 ---

// The slot of a drawn backoff line: the number between the line's fixed start and end, as the
// programs write it.
std::optional<int64_t> drawnSlot(std::string_view found, std::string_view prefix,
                                 std::string_view suffix) {
  // The length test comes first: without it a short line could match prefix and suffix with the
  // same characters, and the length of the number between them would wrap around.
  if (found.size() < prefix.size() + suffix.size() || !found.starts_with(prefix) ||
      !found.ends_with(suffix)) {
    return std::nullopt;
  }
  return canonicalNumber(found.substr(prefix.size(), found.size() - prefix.size() - suffix.size()));
}

// How the parts of a drawn backoff line are compared.
enum class textForm { exact, asWritten, withoutBlanks, withoutLeadingZeros };

// Brings the line and its two fixed parts into the same form before they are matched; the exact
// form leaves them untouched. Removing leading zeros needs zerosRoom as well, because partRoom is
// kept for the suffix.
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

// Takes station n's backoff line, whose slot the generator drew: it must lie in lowest ...
// highest, with the collision count c. Gives the slot.
int64_t takeDrawnBackoff(replay& run, int n, int64_t c, int64_t lowest, int64_t highest,
                         lineNote note) {
  // The line due shows the range in place of one slot, for messages only: a collision in slot 4
  // with upper end 3 gives 5..8, and an upper end of 0 gives a plain 5.
  char* at = appendBackoffStart(run.expected.data(), n);
  at = contention::append(at, lowest);
  if (highest != lowest) at = contention::append(contention::append(at, ".."), highest);
  at = contention::append(at, contention::collisionsStr);
  const dueLine due{built(run, contention::append(at, c)), true, "", &note};
  const traceLine line = takeLine(run, due, true);

  // Built in arrays of their own, because due.text lies in run.expected and is still needed if the
  // line is wrong.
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
    // With a range there is no single text to compare against, so each looser form counts as a
    // match when it yields a slot within the range.
    const formDifference difference{
        inRange(drawnSlotAs(run, textForm::asWritten, line.text, prefix, suffix)),
        inRange(drawnSlotAs(run, textForm::withoutBlanks, line.text, prefix, suffix)),
        inRange(drawnSlotAs(run, textForm::withoutLeadingZeros, line.text, prefix, suffix))};
    wrongLine(run, due, line, difference);
  }
  // Filled in only now that the slot is known; a note used for a fault above still carries the
  // backoff -1.
  note.backoff = *slot - lowest;
  note.target = *slot;
  run.sink.explain(line, note);
  return *slot;
}

// Measures a jump when the station reaches its slot, not when it draws it, so draws beyond the end
// of the trace do not count. A draw made in slot 3 for slot 7 gives 4.
void noteArrival(replay& run, int n, int64_t slot) {
  const int64_t jump = slot - run.scheduledIn[n];
  if (jump > run.statistics.farthestReachedJump) run.statistics.farthestReachedJump = jump;
}

void replayFirstSlot(replay& run) {
  expectSlotHeader(run, 0);
  for (int n = 0; n < run.program.stationsExamined; ++n) {
    lineNote note = noteFor(run, noteKind::firstSlotDraw, n, 0);
    note.collisions = 1;
    // The first draw takes no number, and its range is fixed at slots 1 and 2 with the collision
    // count 1.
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
  // Kept apart from the station, whose state changes only after its line has been accepted.
  const int64_t c = station.collisions + 1;
  // Every station has the count 1 after slot 0, so a count that rises to 1 in slot 2 belongs to a
  // station set back to 0 by a success in slot 1.
  if (c == 1 && slot == 2) run.statistics.slotOneSuccessReturned = true;
  lineNote note = noteFor(run, noteKind::generatorBackoff, n, slot);
  note.collisions = c;
  // The program takes the number before it prints the line: a trace stopped here by a failed
  // read ends just before it.
  run.statistics.endsAtNumberRead = atTraceEnd(run);
  if (atTraceEnd(run)) traceEndsWhereDue(run, {"a backoff line", false, "", &note});
  note.number = takeNumber(run);
  note.modOperand = generatorTrace::generatorModOperand(c);
  // For c = 3 the divisor is 7, so the number 10 gives upper end 3. For c = 1 the divisor is 1 and
  // the upper end 0: the station can only move to the very next slot.
  note.upperEnd = note.number.value % note.modOperand;
  note.backoff = -1;
  const int64_t target = takeDrawnBackoff(run, n, c, slot + 1, slot + 1 + note.upperEnd, note);
  // An upper end of 0 leaves nothing to choose and would divide by zero. Otherwise the fraction
  // lies between 0 and 1: from slot 4 with upper end 3, target 7 is backoff 2 and adds 2/3.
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
      // This closer belongs to the success itself. In a run that goes on, the slot's own closer is
      // still due after the remaining stations, so a slot with a success has two.
      expectSlotCloser(run, run.none);
      if (run.program.endsAtFirstSuccess) return true;
      // Not passed to schedule, because the program counts no attempt here either. After a success
      // in slot 1 of a five-station run, slot 2 has the count 4 although five stations meet there;
      // counting the fifth would leave the replay's table unlike the program's.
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
      // Recorded before the end is checked, so the statistics keep it even when a surplus line
      // follows and is reported as a fault.
      run.statistics.endedBySuccess = true;
      expectEndOfTrace(run, "the first success ended the run");
      return;
    }
  }
  expectEndOfTrace(run, "the run examines no slot after this one");
}

}  // namespace

std::string faultMessage(const traceFault& fault) {
  std::string message = "expected " + fault.expected + ", found " + fault.found;
  if (!fault.reason.empty()) message += ": " + fault.reason;
  return message;
}

// Runs one replay to its end, to a fault or to a permitted stop. A result with neither a fault nor
// stoppedEarly means that the trace matched as far as the program's run goes.
replayResult replayTrace(const traceProgram& program, lineSource& lines, numberSource& numbers,
                         explanationSink& sink, const replayOptions& options) {
  // Holds references to the program, source, numbers and sink, so these have to outlive the
  // replay; the options are copied.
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
  }
  // Copied on all three ways out, so after a fault or a stop the caller still learns how many
  // lines were taken and what was gathered until then.
  result.statistics = run.statistics;
  result.lines = run.lineNumber;
  return result;
}

}  // namespace traceCheck
