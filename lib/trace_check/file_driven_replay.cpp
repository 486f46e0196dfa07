// The replay of the file-driven traces of pt1b-solver and pt1ab-solver: every line is known
// from the numbers of the file, slot after slot, up to the sixth success.
#include "line_notes.h"
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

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

}  // namespace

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

}  // namespace traceCheck::replayCore
