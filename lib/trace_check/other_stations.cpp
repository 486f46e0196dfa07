// The reasons of a line that belongs to another station of the slot than the one due.
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

// Whether station m has a line in slot s after station n's: all stations have one in slot 0,
// and later those scheduled in the slot, in increasing number.
bool hasLineAfter(const replay& run, int m, int n, int64_t s) {
  return m > n && m < run.program.stationsExamined && (s == 0 || run.st[m].arrivalTimeSlot == s);
}

}  // namespace

int stationAfter(const replay& run, int n, int64_t s) {
  for (int m = n + 1; m < run.program.stationsExamined; ++m) {
    if (hasLineAfter(run, m, n, s)) return m;
  }
  return -1;
}

bool beginsAsStationLine(replay& run, std::string_view found, int m) {
  std::array<char, 64> startText{};
  char* at = contention::append(startText.data(), contention::stationStr);
  at = contention::append(contention::append(at, int64_t{m}), ":");
  const std::string_view start(startText.data(), static_cast<std::size_t>(at - startText.data()));
  return withoutBlanks(found, run.foundRoom).starts_with(withoutBlanks(start, run.partRoom));
}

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

std::string reasonOfLineDueNext(const replay& run, int n, int m) {
  return "station " + std::to_string(n) + " is due: the line found is station " +
         std::to_string(m) + "'s, the one due after it; stations are examined in increasing " +
         "number, 0 to " + std::to_string(run.program.stationsExamined - 1);
}

}  // namespace traceCheck::replayCore
