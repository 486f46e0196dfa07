// The replay of the file-driven traces of pt1b-solver and pt1ab-solver: every line is known
// from the numbers of the file, slot after slot, up to the sixth success.
#include <algorithm>
#include <vector>

#include "line_notes.h"
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

// A wrong backoff line that would be right for another station of the slot says so.
std::string reasonOfFileBackoff(replay& run, const lineNote& note, std::string_view found) {
  const int n = note.station;
  std::string sixth = reasonOfSixthStationMissing(run, n, found);
  if (!sixth.empty()) return sixth;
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

// Station n's success line has been taken.
void successTaken(replay& run, int n, int64_t s) {
  ++run.successesTaken;
  run.lastSuccessSlot = s;
  run.successSlotOf[n] = s;
  run.successLineOf[n] = run.lineNumber;
}

// The marker of the success the note is of: pt1b-solver gives station 0 its own marker, also
// at the first and the last success; pt1ab-solver marks the first success of the run; the
// success that ends the run has the final marker, the others the ordinary one.
std::string_view markerDue(const replay& run, const lineNote& note) {
  if (run.program.kind == traceKind::slotTrace && note.station == 0) {
    return contention::stationZeroMarker;
  }
  if (run.program.kind == traceKind::reportedTrace && note.successes == 1) return firstMarker;
  if (note.end == runEnd::allSucceeded) return contention::finalMarker;
  return contention::successMarker;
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

// Which marker the success takes, and why: "success 3 of 6 takes the ordinary marker "...""
std::string markerRule(const lineNote& note, std::string_view marker) {
  const std::string shown = quoted(withoutNewline(marker));
  const std::string last = ordinalWord(note.successesToEnd);
  const bool endsTheRun = note.end == runEnd::allSucceeded;
  if (marker == contention::stationZeroMarker) {
    std::string rule = "station 0's success takes its own marker " + shown;
    if (endsTheRun) return rule + ", also as the " + last + " success, which ends the run";
    return note.successes == 1 ? rule + ", also as the first success" : rule;
  }
  if (marker == firstMarker) {
    return "the first success of the run takes the marker " + shown +
           ", whichever station makes it";
  }
  if (endsTheRun) {
    return "the " + last + " success ends the run and takes the final marker " + shown;
  }
  return "success " + std::to_string(note.successes) + " of " +
         std::to_string(note.successesToEnd) + " takes the ordinary marker " + shown;
}

// The words of a text: its runs of bytes between blanks and tabs, a CR at its end aside.
std::vector<std::string_view> wordsOf(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == '\t') {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

// A success line whose words are right up to its marker, and whose marker is missing or wrong:
// "the marker is missing: ...", ""Part1b" where the marker has "Partb": ...". Empty when the
// line differs before its marker.
std::string reasonOfWrongMarker(const replay& run, const lineNote& note, std::string_view found,
                                std::string_view lineStart) {
  const std::string_view marker = markerDue(run, note);
  const std::vector<std::string_view> foundWords = wordsOf(found);
  const std::vector<std::string_view> startWords = wordsOf(lineStart);
  const std::vector<std::string_view> markerWords = wordsOf(withoutNewline(marker));
  if (foundWords.size() < startWords.size() ||
      !std::equal(startWords.begin(), startWords.end(), foundWords.begin())) {
    return {};
  }
  const std::vector<std::string_view> written(
      foundWords.begin() + static_cast<std::ptrdiff_t>(startWords.size()), foundWords.end());
  std::string wrong = "another marker is written";
  if (written.empty()) {
    wrong = "the marker is missing";
  } else if (written.size() == markerWords.size()) {
    std::size_t differing = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (written[i] != markerWords[i]) {
        ++differing;
        at = i;
      }
    }
    if (differing == 1) {
      wrong = quoted(written[at]) + " where the marker has " + quoted(markerWords[at]);
    }
  }
  return wrong + ": " + markerRule(note, marker);
}

// A wrong success line of pt1b-solver: another station's, a marker missing or wrong, or the
// success line of another program.
std::string reasonOfFileSuccess(replay& run, const lineNote& note, std::string_view found) {
  const int m = stationNamedBy(run, found);
  if (m >= 0 && m != note.station &&
      sameLine(run, found, successLine(run, m, markerDue(run, note)))) {
    return reasonOfOtherNumber(run, note.station, m, note.slot);
  }
  const std::string start(successLine(run, note.station, ""));
  std::string reason = reasonOfWrongMarker(run, note, found, start);
  return reason.empty() ? reasonOfOtherSuccessLine(run, note, found) : reason;
}

// A wrong first line of pt1ab-solver's success report: another station's, or the success line
// of another program.
std::string reasonOfReportStation(replay& run, const lineNote& note, std::string_view found) {
  const int m = stationNamedBy(run, found);
  if (m >= 0 && m != note.station &&
      sameLine(run, found, successReport(run, m, note.slot).stationLine)) {
    return reasonOfOtherNumber(run, note.station, m, note.slot);
  }
  return reasonOfOtherSuccessLine(run, note, found);
}

// A wrong slot line of pt1ab-solver's success report: its time, or its marker.
std::string reasonOfReportedSlot(replay& run, const lineNote& note, std::string_view found) {
  std::string reason = reasonOfSuccessTime(run, note, found);
  if (!reason.empty()) return reason;
  const std::string start(successReport(run, note.station, note.slot).slotLine);
  return reasonOfWrongMarker(run, note, found, start);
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
  expectLine(run, report.stationLine, false, note, {}, {{}, {}, reasonOfReportStation});
  successTaken(run, n, s);
  const std::string_view marker = markerDue(run, note);
  lineNote timeNote = note;
  timeNote.kind = noteKind::successTime;
  const reportLines lines = successReport(run, n, s);
  const markedLine confusable = confusableForm(lines.slotLine, marker, timeNote);
  char* at = contention::append(run.expected.data(), lines.slotLine);
  expectLine(run, built(run, contention::append(at, withoutNewline(marker))), false, timeNote, {},
             {confusable.otherForm, confusable.otherFormReason, reasonOfReportedSlot});
}

// Returns whether this success ended the run.
bool expectFileSuccess(replay& run, int n, int64_t s) {
  ++run.successes;
  const lineNote note = successNote(run, n, s);
  const bool last = note.end == runEnd::allSucceeded;
  if (run.program.kind == traceKind::reportedTrace) {
    expectReportedSuccess(run, n, s, note);
  } else {
    const std::string_view marker = markerDue(run, note);
    const std::string start(successLine(run, n, ""));
    const markedLine confusable = confusableForm(start, marker, note);
    expectLine(run, successLine(run, n, marker), false, note, {},
               {confusable.otherForm, confusable.otherFormReason, reasonOfFileSuccess});
    successTaken(run, n, s);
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
