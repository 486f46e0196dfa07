// The core of the replay: taking and comparing lines, the lines every trace holds, the numbers
// of the file and the faults.
#include "replay_core.h"

#include <utility>

#include "fault_hints.h"
#include "line_notes.h"
#include "line_text.h"
#include "output.h"

namespace traceCheck::replayCore {
namespace {

// A note takes precedence over the fixed reason, so `why` counts only when no note is set.
std::string reasonOf(const dueLine& due) {
  return due.note != nullptr ? noteText(*due.note) : std::string(due.why);
}

// Holds at most one line ahead: the source is asked only when no line is held and its end is not
// yet known. Repeated calls therefore see the same line, and after the end the source is not asked
// again.
bool lookAhead(replay& run) {
  if (!run.hasNext && !run.atEnd) {
    run.hasNext = run.lines.next(run.next);
    run.atEnd = !run.hasNext;
  }
  return run.hasNext;
}

// "success 5 of 6 in slot 26; the run goes on to the sixth"
std::string successesSoFar(const replay& run) {
  // The run ends when each station examined has had its success, so the station count is also the
  // number of successes to reach.
  const int32_t toEnd = run.program.stationsExamined;
  if (run.successesTaken == 0) {
    return "slot " + std::to_string(run.slotExamined) +
           ", no success yet; the run goes on to the " + ordinalWord(toEnd) + " success";
  }
  std::string text = "success " + std::to_string(run.successesTaken) + " of " +
                     std::to_string(toEnd) + " in slot " + std::to_string(run.lastSuccessSlot);
  if (run.runEnding) return text + "; a line of hyphens and an empty line end the run";
  // The slot is added only when the run has moved past the latest success. With 3 of 6 successes,
  // the last in slot 7, and the header of slot 9 taken, the text is "success 3 of 6 in slot 7, now
  // slot 9; the run goes on to the fourth".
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
  // Only the generator traces get here; they stop at their first success, so there is no count of
  // successes to give.
  const std::string slot = std::to_string(run.slotExamined);
  if (run.runEnding) {
    return "the first success, in slot " + slot +
           ", ends the run after a line of hyphens and an empty line";
  }
  // Asked before the slot limit is used, because a run without an end has no last slot to name.
  if (runsWithoutEnd(run.program)) return "slot " + slot + "; the run has no end of its own";
  const std::string lastSlot = std::to_string(run.program.slotLimit - 1);
  return "no success in slots 0 to " + slot +
         "; the run goes on to its first success or to the end of slot " + lastSlot;
}

// The hint is made first because it reads `found` and `reason`, which the return then moves away.
// A due line is quoted, while a description of what is due stands as it is.
traceFault faultOf(int64_t line, const dueLine& due, std::string found, std::string reason) {
  std::string hint = hintOf({due.text, due.isLine, due.note}, found, reason);
  return {line, due.isLine ? quoted(due.text) : std::string(due.text), std::move(found),
          std::move(reason), std::move(hint)};
}

// The trace ends where a line is due. It may stop here; compared as written, it may lack the
// empty line that ends the run, which is then read as there; else it is wrong here.
traceLine lineAtTraceEnd(replay& run, const dueLine& due, bool cutAllowedAfter) {
  // An allowed early stop comes before all else, so it never turns into a fault, not even for a
  // trace without a line.
  if (mayStopHere(run)) throw traceStopped{};
  // The run goes on after the empty line read as there: the trace ends too soon after all.
  if (run.missingEmptyLineFault) throw faultFound{*run.missingEmptyLineFault};
  if (run.lineNumber == 0) {
    // pt1c-solver prints nothing for a run without a report: an empty file is an answer, and
    // a wrong one here. Every other program prints from its first slot on.
    run.emptyTrace = run.program.kind != traceKind::finalReport;
    faultAt(1, due, "an empty trace");
  }
  // Made now even if the empty line will be supplied, since it must describe where the run stands
  // at this moment; a later request for a line throws it unchanged.
  traceFault fault =
      faultOf(run.lineNumber + 1, due, "the end of the trace", whereTheRunStands(run));
  const bool emptyLineDue = due.isLine && due.text.empty();
  if (run.options.comparison == lineComparison::exact || !emptyLineDue) {
    throw faultFound{std::move(fault)};
  }
  // `lineNumber` stays as it is, because no line of the file was taken. The fault kept here also
  // makes `mayStopHere` answer false from now on.
  run.missingEmptyLineFault = std::move(fault);
  run.cutAllowedHere = cutAllowedAfter;
  return {"", true, false, endLine::supplied};
}

// A whole line that holds nothing as written: blanks, tabs or a CR at most.
bool isEmptyAsWritten(replay& run, const traceLine& line) {
  // The length is tested first because `foundRoom` has space for `longestLine` bytes only.
  return !line.tooLong && asWritten(line.text, textPart::wholeLine, run.foundRoom).empty();
}

// The next line, looked at but not taken, as a message shows it.
std::string nextLineFound(const replay& run) {
  return run.next.tooLong ? std::string("a line longer than any of a trace")
                          : quoted(run.next.text);
}

// What a line that holds the words and numbers due, but not its blanks, is told instead of the
// note, whose arithmetic it already follows.
constexpr std::string_view blanksOnlyReason =
    "only the blanks differ: a blank or tab is missing where the line due has one, or stands "
    "where it has none";

constexpr std::string_view leadingZerosReason =
    "a number is written with a leading zero, which the programs never write";

// Given under exact comparison only; compared as written, such a line already counts as the line
// due.
constexpr std::string_view exactBlanksReason =
    "only runs of blanks and tabs, trailing blanks or a CR differ, and lines are compared byte "
    "for byte";

constexpr std::string_view byteOrderMarkReason =
    "the file begins with a UTF-8 byte-order mark, EF BB BF, and lines are compared byte for "
    "byte";

// The views returned may point into the rooms, so a room is reused only once the comparison that
// needed it is done. `foundWords` must last to the end, which is why the text without leading
// zeros goes to `partRoom`.
formDifference formDifferenceOf(replay& run, std::string_view found, std::string_view expected) {
  formDifference difference{};
  difference.sameAsWritten = asWritten(found, textPart::wholeLine, run.foundRoom) ==
                             asWritten(expected, textPart::wholeLine, run.expectedRoom);
  // Only the file's first line can begin with the mark, and the rest of that line must still match
  // as written.
  difference.byteOrderMark =
      run.lineNumber == 1 && found.starts_with(lines::byteOrderMark) &&
      asWritten(lines::withoutByteOrderMark(found), textPart::wholeLine, run.foundRoom) ==
          asWritten(expected, textPart::wholeLine, run.expectedRoom);
  const std::string_view foundWords = withoutBlanks(found, run.foundRoom);
  const std::string_view expectedWords = withoutBlanks(expected, run.expectedRoom);
  difference.blanksOnly = foundWords == expectedWords;
  // Only the found side loses its zeros: a found "07" matches a due "7". The programs write no
  // leading zeros, so the expected side needs no change.
  difference.leadingZerosOnly = withoutLeadingZeros(foundWords, run.partRoom) == expectedWords;
  return difference;
}

// Removes one CR at most; empty text comes back unchanged.
std::string_view withoutCarriageReturn(std::string_view text) {
  return text.ends_with('\r') ? text.substr(0, text.size() - 1) : text;
}

constexpr std::string_view closerReason =
    "the slot's stations are done: a line of hyphens and an empty line close it";

constexpr std::string_view runStartReason = "the run starts at slot 0";
constexpr std::string_view nextSlotReason = "the slots come one after another";

}  // namespace

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found, std::string reason) {
  throw faultFound{faultOf(line, due, std::move(found), std::move(reason))};
}

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found) {
  faultAt(line, due, std::move(found), reasonOf(due));
}

// Looks without taking: `lineNumber` stays, but the line may be read from the source into
// `run.next`.
bool atTraceEnd(replay& run) { return !lookAhead(run); }

bool mayStopHere(const replay& run) {
  // The empty line read as there ends the run, or the trace is wrong.
  if (run.missingEmptyLineFault) return false;
  // `cutAllowedHere` starts true, so with `stoppedEarly` even a trace without a line may stop.
  // `atAnyLine` ignores where the buffer was written out but needs at least one line.
  return (run.options.end == traceEnd::stoppedEarly && run.cutAllowedHere) ||
         (run.options.end == traceEnd::atAnyLine && run.lineNumber > 0);
}

std::string foundText(const traceLine& line) {
  if (line.endsWithNewline) return quoted(line.text);
  return quoted(line.text) + " with no end of line: the trace is cut inside it";
}

traceLine takeLine(replay& run, const dueLine& due, bool cutAllowedAfter) {
  if (!lookAhead(run)) return lineAtTraceEnd(run, due, cutAllowedAfter);
  // Marked as taken and counted before the checks below, so their faults carry this line's own
  // number.
  run.hasNext = false;
  ++run.lineNumber;
  traceLine line = run.next;
  // Under exact comparison the mark stays in the text, so the line fails to match and
  // `formDifferenceOf` can name the mark as the cause.
  if (run.lineNumber == 1 && run.options.comparison == lineComparison::asWritten) {
    const std::string_view text = lines::withoutByteOrderMark(line.text);
    run.byteOrderMark = text.size() != line.text.size();
    run.firstLineAsItCame = line.text;
    line.text = text;
  }
  // Comes before any comparison, so an overlong text never reaches the rooms of `longestLine`
  // bytes.
  if (line.tooLong) {
    faultAt(run.lineNumber, due,
            "a line longer than " + std::to_string(longestLine) + " bytes, which no trace holds");
  }
  // As written, a last line without its end of line passes here and is judged by its text.
  if (!line.endsWithNewline && run.options.comparison == lineComparison::exact) {
    faultAt(run.lineNumber, due, foundText(line));
  }
  run.cutAllowedHere = cutAllowedAfter;
  return line;
}

// Equal bytes settle it without using the rooms; exact comparison stops there, and only the
// as-written one goes on to normalise both sides.
bool sameLine(replay& run, std::string_view found, std::string_view expected) {
  if (found == expected) return true;
  if (run.options.comparison == lineComparison::exact) return false;
  return asWritten(found, textPart::wholeLine, run.foundRoom) ==
         asWritten(expected, textPart::wholeLine, run.expectedRoom);
}

// The order matters. The first two reasons apply under exact comparison only. Blanks are tested
// before zeros because a line that differs only in blanks can pass the zeros test too. An empty
// result means that the words or numbers themselves differ.
std::string_view reasonOfDifference(const replay& run, formDifference difference) {
  if (difference.byteOrderMark && run.options.comparison == lineComparison::exact) {
    return byteOrderMarkReason;
  }
  if (difference.sameAsWritten && run.options.comparison == lineComparison::exact) {
    return exactBlanksReason;
  }
  if (difference.blanksOnly) return blanksOnlyReason;
  if (difference.leadingZerosOnly) return leadingZerosReason;
  return {};
}

// `due` is a copy, so its reason can be replaced here. The note has to be cleared with it, or
// `reasonOf` would still choose the note.
[[noreturn]] void wrongLine(const replay& run, dueLine due, const traceLine& found,
                            formDifference difference) {
  const std::string_view reason = reasonOfDifference(run, difference);
  if (!reason.empty()) {
    due.why = reason;
    due.note = nullptr;
  }
  faultAt(run.lineNumber, due, foundText(found));
}

void explainLine(replay& run, traceLine line, const lineNote& note) {
  if (run.lineNumber == 1 && run.byteOrderMark && line.atEnd != endLine::supplied) {
    line.text = run.firstLineAsItCame;
  }
  run.sink.explain(line, note);
}

// Goes from the narrowest cause to the widest: a station known to have finished, then the first
// line of another program, then a different number of stations. The first that applies wins.
std::string reasonOfAnyWrongLine(replay& run, std::string_view found) {
  const int m = stationNamedBy(run, found);
  if (m >= 0 && hasFinished(run, m)) return finishedStation(run, m);
  std::string reason = reasonOfOtherFirstLine(run, found);
  if (reason.empty()) reason = reasonOfOtherStationCount(run, found);
  return reason;
}

// Returns only when the line matches and has been explained; any other outcome leaves by an
// exception, so callers may update their state right after the call.
void expectLine(replay& run, std::string_view expected, bool cutAllowedAfter, const lineNote& note,
                std::string_view why, const wrongLineReasons& reasons) {
  // A note of kind none becomes a null pointer, which lets the fixed reason `why` be used.
  const dueLine due{expected, true, why, note.kind == noteKind::none ? nullptr : &note};
  const traceLine line = takeLine(run, due, cutAllowedAfter);
  // Tested before `sameLine`, which could accept this form when blanks are compared loosely. The
  // empty default is skipped, or else it would match any empty line.
  if (!reasons.otherForm.empty() && withoutCarriageReturn(line.text) == reasons.otherForm) {
    faultAt(run.lineNumber, due, foundText(line), std::string(reasons.otherFormReason));
  }
  if (!sameLine(run, line.text, expected)) {
    const formDifference difference = formDifferenceOf(run, line.text, expected);
    // The family's reasons are asked only when blanks, zeros or a mark do not already explain the
    // difference.
    if (reasonOfDifference(run, difference).empty()) {
      // The reasons may build lines of their own in run.expected, where the line due is.
      const std::string lineDue(expected);
      std::string reason;
      // The family's own reason comes first, then the general ones, and last the note or `why`
      // through `wrongLine`.
      if (reasons.reasonOf != nullptr) reason = reasons.reasonOf(run, note, line.text);
      if (reason.empty()) reason = reasonOfAnyWrongLine(run, line.text);
      if (!reason.empty()) {
        faultAt(run.lineNumber, {lineDue, true, "", due.note}, foundText(line), std::move(reason));
      }
      // Uses the copy `lineDue`, since `expected` may have been overwritten by the reasons called
      // above.
      wrongLine(run, {lineDue, true, why, due.note}, line, difference);
    }
    wrongLine(run, due, line, difference);
  }
  explainLine(run, line, note);
}

void expectEndOfTrace(replay& run, std::string_view why) {
  if (atTraceEnd(run)) return;
  const dueLine end{"the end of the trace", false, why, nullptr};
  // As written, one more empty line at the end, as an editor adds it, is not there.
  if (run.options.comparison == lineComparison::exact || !isEmptyAsWritten(run, run.next)) {
    // The line was only looked at, so its number is one more than the lines taken.
    faultAt(run.lineNumber + 1, end, nextLineFound(run));
  }
  const std::string emptyLine(run.next.text);  // the look at the line after it replaces it
  const traceLine taken{emptyLine, run.next.endsWithNewline, false, endLine::ignored};
  // Made before the next look ahead, which replaces `run.next`.
  const std::string found = nextLineFound(run);
  run.hasNext = false;
  if (!atTraceEnd(run)) faultAt(run.lineNumber + 1, end, found);
  ++run.lineNumber;
  run.emptyLineAfterEnd = run.lineNumber;
  explainLine(run, taken, run.none);
}

// The view points into `run.expected`, so it holds only until the next line is built there.
std::string_view built(replay& run, const char* end) {
  return {run.expected.data(), static_cast<std::size_t>(end - run.expected.data())};
}

std::string_view headerLine(replay& run, int64_t slot) {
  char* at = contention::append(run.expected.data(), contention::check);
  return built(run, contention::append(at, slot));
}

// Returns the place after the text rather than a view, so that the caller can go on writing the
// line from there.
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

// The newline of the marker is dropped because lines are compared without their end.
std::string_view successLine(replay& run, int n, std::string_view marker) {
  char* at = contention::append(run.expected.data(), contention::stationStr);
  at = contention::append(at, int64_t{n});
  at = contention::append(at, contention::successWord);
  return built(run, contention::append(at, withoutNewline(marker)));
}

// The trace may stop after the header but not between the hyphens and the header. `slotExamined`
// moves only once the header matches, so a trace that ends before it is still said to stand in the
// previous slot.
void expectSlotHeader(replay& run, int64_t slot) {
  expectLine(run, hyphens, false, run.none, "every slot begins with a line of hyphens");
  expectLine(run, headerLine(run, slot), true, run.none,
             slot == 0 ? runStartReason : nextSlotReason);
  run.slotExamined = slot;
}

// The note goes with the empty line, the closer's last, and only there may the trace stop; the
// reasons serve both lines.
void expectSlotCloser(replay& run, const lineNote& note, const wrongLineReasons& reasons) {
  expectLine(run, hyphens, false, run.none, closerReason, reasons);
  expectLine(run, "", true, note, closerReason, reasons);
}

// Starts from a copy of `run.none`, so the fields not set here keep their neutral values.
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

void expectLastSlotCloser(replay& run, int64_t slot, const wrongLineReasons& reasons) {
  // The limit is exclusive: with a `slotLimit` of 10, slot 9 gets the note.
  if (slot == run.program.slotLimit - 1) {
    expectSlotCloser(run, noteFor(run, noteKind::lastSlot, 0, slot), reasons);
  } else {
    expectSlotCloser(run, run.none, reasons);
  }
  run.statistics.lastSlotClosed = slot;
}

numberTaken takeNumber(replay& run) {
  std::optional<numberTaken> number = run.numbers.take();
  if (!number) {
    std::string message = run.numbers.stopMessage();
    // No number and no message means that the file holds no numbers at all; a message means that
    // reading stopped at a word that is not a number.
    if (message.empty()) {
      faultAt(run.lineNumber + 1, {"a backoff line", false, "", nullptr},
              "that it takes a number, but the random-number file holds none");
    }
    // The trace ends where the program stops, so the two agree and this is no fault. The look
    // ahead also fills `run.next`, which `nextLineFound` needs below.
    if (atTraceEnd(run)) throw numbersStopped{std::move(message)};
    run.numbersAtFault = message;
    faultAt(
        run.lineNumber + 1, {"the end of the trace", false, "", nullptr}, nextLineFound(run),
        "the run stops here, at a word of the random-number file that is not a number: " + message);
  }
  ++run.statistics.numbersRead;
  // Set and never cleared here, so one reused number marks the whole run.
  if (number->reused) run.statistics.numbersReused = true;
  return *number;
}

// `arrivalTimeSlot` must already hold the slot of the new attempt, as that is the slot counted;
// `from` is the slot of the draw, which `hadLineBefore` compares later.
void schedule(replay& run, int n, int64_t from) {
  run.scheduledIn[n] = from;
  generatorTrace::countAttempt(run.timeArray, run.st[n].arrivalTimeSlot);
}

// Takes one number only to learn whether the program would stop at this draw. It is left out of
// the statistics, and a file without numbers counts as a plain early stop.
[[noreturn]] void stopBeforeDraw(replay& run) {
  if (!run.numbers.take()) {
    std::string message = run.numbers.stopMessage();
    if (!message.empty()) throw numbersStopped{std::move(message)};
  }
  throw traceStopped{};
}

std::string lastSlotExamined(const replay& run) {
  return "slot " + std::to_string(run.program.slotLimit - 1) + " is the last slot examined";
}

}  // namespace traceCheck::replayCore
