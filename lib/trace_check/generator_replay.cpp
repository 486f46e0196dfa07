// The replay of the generator traces of backoff-trace5 and backoff-trace6: each drawn backoff
// is taken from the trace and checked to lie in the range the rules allow.
#include <optional>

#include "generator_backoff.h"
#include "line_notes.h"
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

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
  std::string sixth = reasonOfSixthStationMissing(run, n, found);
  if (!sixth.empty()) return sixth;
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

// Station n's line is due in slot s, where its latest success sent it, and the line found is
// another: the winner of slot 1 comes back in slot 2. Empty otherwise.
std::string reasonOfReturningWinner(replay& run, int n, int64_t s, std::string_view found) {
  if (run.successSlotOf[n] < 0 || run.st[n].collisions != 0 || stationNamedBy(run, found) == n) {
    return {};
  }
  return "station " + std::to_string(n) + " is due again in slot " + std::to_string(s) +
         ": it succeeded in slot " + std::to_string(run.successSlotOf[n]) + " (line " +
         std::to_string(run.successLineOf[n]) + "), and after a success a station goes to slot " +
         std::to_string(slotAfterSuccess) + " with 0 collisions";
}

// A wrong success line: the winner of slot 1 comes back, another station's success, or the
// success line of another program.
std::string reasonOfGeneratorSuccess(replay& run, const lineNote& note, std::string_view found) {
  std::string reason = reasonOfReturningWinner(run, note.station, note.slot, found);
  if (!reason.empty()) return reason;
  const int m = stationNamedBy(run, found);
  if (m >= 0 && m != note.station && sameLine(run, found, successLine(run, m, ""))) {
    return reasonOfOtherNumber(run, note.station, m, note.slot);
  }
  return reasonOfOtherSuccessLine(run, note, found);
}

// The slot of a success in backoff-trace5 closes twice: the success line has a closer of its
// own, and the slot's closer follows it.
std::string reasonOfSecondCloser(replay& run, const lineNote& /*note*/,
                                 std::string_view /*found*/) {
  return "the slot of a success closes with a second closer: the first, at lines " +
         std::to_string(run.successCloserLine) + " and " +
         std::to_string(run.successCloserLine + 1) +
         ", follows the success line; a line of hyphens and an empty line close the slot";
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
        inRange(drawnSlotAs(run, textForm::withoutLeadingZeros, line.text, prefix, suffix)), false};
    if (reasonOfDifference(run, difference).empty()) {
      const std::string lineDue(due.text);
      std::string reason = reasonOfReturningWinner(run, n, note.slot, line.text);
      if (reason.empty()) reason = reasonOfDrawnBackoff(run, note, line.text, lowest, highest);
      if (reason.empty()) reason = reasonOfAnyWrongLine(run, line.text);
      if (!reason.empty()) {
        faultAt(run.lineNumber, {lineDue, true, "", &note}, foundText(line), std::move(reason));
      }
      wrongLine(run, {lineDue, true, "", &note}, line, difference);
    }
    wrongLine(run, due, line, difference);
  }
  note.backoff = *slot - lowest;
  note.target = *slot;
  explainLine(run, line, note);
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
  bool success = false;
  for (int n = 0; n <= last; ++n) {
    stations& station = run.st[n];
    const int32_t attempts = generatorTrace::attemptsIn(run.timeArray, slot);
    if (attempts == 1 && station.arrivalTimeSlot == slot) {
      noteArrival(run, n, slot);
      lineNote note = noteFor(run, noteKind::success, n, slot);
      if (run.program.endsAtFirstSuccess) note.end = runEnd::firstSuccess;
      expectLine(run, successLine(run, n, ""), true, note, {}, {{}, {}, reasonOfGeneratorSuccess});
      run.successSlotOf[n] = slot;
      run.successLineOf[n] = run.lineNumber;
      run.runEnding = run.program.endsAtFirstSuccess;
      run.successCloserLine = run.lineNumber + 1;
      expectSlotCloser(run, run.none);
      if (run.program.endsAtFirstSuccess) return true;
      station.arrivalTimeSlot = slotAfterSuccess;
      station.collisions = 0;
      run.scheduledIn[n] = slot;
      success = true;
    } else if (station.arrivalTimeSlot == slot) {
      noteArrival(run, n, slot);
      replayGeneratorBackoff(run, n, slot);
    } else if (n == last && attempts == 0) {
      expectNoAttempts(run, slot);
    }
  }
  expectLastSlotCloser(
      run, slot, success ? wrongLineReasons{{}, {}, reasonOfSecondCloser} : wrongLineReasons{});
  return false;
}

}  // namespace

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

}  // namespace traceCheck::replayCore
