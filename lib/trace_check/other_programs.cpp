// The reasons of a line that another of the five programs prints where the program checked
// prints its own: a trace of another program, or a solution that copies another program's
// lines.
#include "line_notes.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

// How the program checked prints a success.
std::string_view successForm(traceKind kind) {
  switch (kind) {
    case traceKind::slotTrace: return "a success on one line, with its marker";
    case traceKind::reportedTrace:
      return "a success on two lines, the station's and then the slot's with its time";
    case traceKind::finalReport: return "a success only in its report";
    case traceKind::generatorTrace: return "a success on one line, without a marker";
  }
  return {};
}

// The markers that pt1b-solver writes after a success line.
constexpr std::string_view slotTraceMarkers[] = {contention::successMarker, contention::finalMarker,
                                                 contention::stationZeroMarker};

// Whose success line the line found is, for station n in slot s; empty when it is no other
// program's.
std::string successLineOwner(replay& run, int n, int64_t s, std::string_view found) {
  const traceKind kind = run.program.kind;
  if (kind != traceKind::slotTrace) {
    for (std::string_view marker : slotTraceMarkers) {
      if (sameLine(run, found, successLine(run, n, marker))) {
        return std::string(pt1bSolver.name) + "'s success line";
      }
    }
  }
  if (kind == traceKind::slotTrace || kind == traceKind::generatorTrace) {
    if (sameLine(run, found, successReport(run, n, s).stationLine)) {
      return std::string(pt1abSolver.name) + "'s success line";
    }
  }
  // A success line without a marker in pt1b-solver's trace is told its missing marker.
  if (kind == traceKind::reportedTrace && sameLine(run, found, successLine(run, n, ""))) {
    return "the success line of " + std::string(backoffTrace5.name) + " and " +
           std::string(backoffTrace6.name);
  }
  return {};
}

}  // namespace

std::string reasonOfOtherFirstLine(replay& run, std::string_view found) {
  if (run.lineNumber != 1) return {};
  if (run.program.kind == traceKind::finalReport) {
    if (!sameLine(run, found, hyphens)) return {};
    return "this is the first line of a trace of slots, as " + std::string(pt1bSolver.name) + ", " +
           std::string(pt1abSolver.name) + ", " + std::string(backoffTrace5.name) + " and " +
           std::string(backoffTrace6.name) + " print it; " + std::string(run.program.name) +
           " prints only its report, which begins with an empty line";
  }
  if (!sameLine(run, found, "") && !sameLine(run, found, asterisks)) return {};
  return "this is how " + std::string(pt1cSolver.name) + "'s report begins; " +
         std::string(run.program.name) +
         " prints a trace of slots, which begins with a line of hyphens";
}

std::string reasonOfOtherSuccessLine(replay& run, const lineNote& note, std::string_view found) {
  const std::string owner = successLineOwner(run, note.station, note.slot, found);
  if (owner.empty()) return {};
  return "this is " + owner + "; " + std::string(run.program.name) + " prints " +
         std::string(successForm(run.program.kind)) + ": " + noteText(note);
}

std::string reasonOfOtherStationCount(replay& run, std::string_view found) {
  const int six = backoffTrace6.stationsExamined;
  const int stations = run.program.stationsExamined;
  if (run.program.kind != traceKind::generatorTrace || run.slotExamined != 0 || stations >= six) {
    return {};
  }
  const int m = stationNamedBy(run, found);
  if (m < stations || m >= six) return {};
  return "this is station " + std::to_string(m) + "'s line, which " + std::string(pt1bSolver.name) +
         ", " + std::string(pt1abSolver.name) + " and " + std::string(backoffTrace6.name) +
         " print in slot 0, with their " + std::to_string(six) + " stations; " +
         std::string(run.program.name) + " has " + std::to_string(stations) + " stations, 0 to " +
         std::to_string(stations - 1);
}

std::string reasonOfSixthStationMissing(replay& run, int n, std::string_view found) {
  const int five = backoffTrace5.stationsExamined;
  if (run.slotExamined != 0 || n != five || !sameLine(run, found, hyphens)) return {};
  return "station " + std::to_string(n) + " is due: " + std::string(run.program.name) + " has " +
         std::to_string(run.program.stationsExamined) + " stations, 0 to " +
         std::to_string(run.program.stationsExamined - 1) + "; a line of hyphens after station " +
         std::to_string(five - 1) + " closes slot 0 in " + std::string(backoffTrace5.name) +
         ", which has " + std::to_string(five) + " stations";
}

}  // namespace traceCheck::replayCore
