// pt1ab-solver: six stations with one packet each contend for time slots with binary
// exponential backoff driven by the numbers of Lumaro_part1_rn.txt. Prints the slot-by-slot
// trace, reports every success with its slot and its time in microseconds, marks the first
// success of the run and stops at the sixth, or after slot 99999.
#include <array>
#include <cstdint>
#include <string_view>

#include "backoff.h"
#include "failure.h"
#include "number_stream.h"
#include "output.h"
#include "records.h"
#include "standard_options.h"
#include "success_markers.h"
#include "success_report.h"
#include "trace_texts.h"

using namespace contention;

namespace contention {
const char* const programName = "pt1ab-solver";
}

namespace {

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Trace the run of pt1b-solver, reporting every success with its slot and its\n"
    "time in microseconds, the first and the sixth marked. Each collision takes the\n"
    "next number of Lumaro_part1_rn.txt in the current directory.\n";

constexpr programSizes sizes = pt1abSizes;
constexpr int lastStation = sizes.stationsExamined - 1;
constexpr int32_t allSuccesses = sizes.stationsExamined;

// The run's state, created once; the tables are all zero at the start.
std::array<stations, stationRecords> st{};
std::array<int32_t, sizes.slots> timeArray{};
std::array<timeSlot, sizes.slots> t{};
const slotTables tables{timeArray, t};
numberStream inputFile{};
int32_t transmissions = 0;

// Prints the success of station n in slot s with its marker and reports whether it was the
// last of the run, which the final marker and a hyphen line end in place of the slot closer.
// The first success can never be the last: six stations need six successes.
bool transmit(int n, int64_t s) {
  ++transmissions;
  printSuccessReport(n, s);
  if (transmissions == 1) {
    put(firstMarker);
    return false;
  }
  if (transmissions == allSuccesses) {
    put(finalMarker);
    put(dashes);
    endLine();
    return true;
  }
  put(successMarker);
  return false;
}

// Every station's first draw starts from a clean record, whatever the record held before.
void startInSlotZero(stations& station) {
  station.arrivalTimeSlot = 0;
  station.backoff = 0;
  station.collisions = 0;
}

// Station n's turn in slot s. Returns true when the run has ended.
bool stationStep(int n, int64_t s) {
  stations& station = st[n];
  if (n == 0) printSlotHeader(s);
  if (timeArray[s] == 1 && station.arrivalTimeSlot == s) {
    if (transmit(n, s)) return true;
  } else if (station.arrivalTimeSlot == s || s == 0) {
    if (s == 0) startInSlotZero(station);
    backoffDraw(station, inputFile, tables);
    printBackoffLine(n, station);
  } else if (timeArray[s] == 0 && n == lastStation) {
    put(noAttemptLine);
  }
  if (n == lastStation) printSlotCloser();
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  commandLine::answerStandardOptions(argc, argv, contention::programName, whatItDoes);
  openRandomNumberFile(inputFile);
  bool end = false;
  for (int64_t timeSlot = 0; timeSlot < static_cast<int64_t>(sizes.slots) && !end; ++timeSlot) {
    for (int stationCount = 0; stationCount <= lastStation && !end; ++stationCount) {
      end = stationStep(stationCount, timeSlot);
    }
  }
  closeNumberStream(inputFile);
  return finishOutput();
}
