// The replay of pt1c-solver, which prints one report: the run is replayed silently to the
// first success of its last station, and the report due is compared line by line.
#include <optional>

#include "line_notes.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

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

// The report's first line, an empty one: a report that begins with its line of asterisks lacks
// only that line, a trace of slots is another program's.
std::string reasonOfReportStart(replay& run, const lineNote& /*note*/, std::string_view found) {
  if (sameLine(run, found, asterisks)) {
    return "an empty line is due first: the report begins with an empty line, then its line of "
           "asterisks";
  }
  std::string reason = reasonOfOtherFirstLine(run, found);
  return reason.empty() ? run.reportDue : reason;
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
        station.arrivalTimeSlot = s + contention::nextPacketDelay;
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

}  // namespace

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
  expectLine(run, "", false, run.none, why, {{}, {}, reasonOfReportStart});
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

}  // namespace traceCheck::replayCore
