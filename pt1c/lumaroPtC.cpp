// pt1c-solver: five stations that keep sending contend for time slots with binary exponential
// backoff driven by the numbers of Lumaro_part1_rn.txt. Runs silently and reports the slot,
// station and time at which the last of the five completes its first successful transmission;
// prints nothing when that does not happen within slots 0 to 99999.
#include <array>
#include <cstdint>
#include <string_view>

#include "backoff.h"
#include "failure.h"
#include "number_stream.h"
#include "output.h"
#include "records.h"
#include "success_report.h"
#include "trace_texts.h"

using namespace contention;

namespace contention {
const char* const programName = "pt1c-solver";
}

namespace {

constexpr programSizes sizes = pt1cSizes;
constexpr int lastStation = sizes.stationsExamined - 1;
constexpr int32_t allFirstTransmissions = sizes.stationsExamined;

// A station that has transmitted has its next packet ready this many slots later.
constexpr int64_t nextPacketDelay = 3;

constexpr std::string_view asterisks = "****************************************************\n";
constexpr std::string_view reportTitle = "Part1c: \n";

// The run's state, created once; the tables are all zero at the start.
std::array<stations, stationRecords> st{};
std::array<int32_t, sizes.slots> timeArray{};
std::array<timeSlot, sizes.slots> t{};
const slotTables tables{timeArray, t};
numberStream inputFile{};
int32_t firstTransmissions = 0;

// The report of the run: a banner, the slot, then the success of station n in slot s. Its
// last line ends with a plain newline; the end of the run writes it out.
void printFinalReport(int n, int64_t s) {
  put("\n");
  put(asterisks);
  put(reportTitle);
  put(asterisks);
  put(check);
  put(s);
  endLine();
  printSuccessReport(n, s);
  put("\n");
}

// Station n transmits in slot s. Returns true when this was the first success of the fifth
// station, which ends the run; otherwise the station's next packet waits, and its next
// collision draws with modulus 2 again.
bool transmit(int n, int64_t s) {
  stations& station = st[n];
  ++station.packetsTransmitted;
  if (station.packetsTransmitted == 1) {
    ++firstTransmissions;
    if (firstTransmissions == allFirstTransmissions) {
      printFinalReport(n, s);
      return true;
    }
  }
  station.arrivalTimeSlot = s + nextPacketDelay;
  countAttempt(timeArray, station.arrivalTimeSlot);
  station.collisions = 0;
  return false;
}

// Station n's turn in slot s. Returns true when the run has ended.
bool stationStep(int n, int64_t s) {
  stations& station = st[n];
  if (timeArray[s] == 1 && station.arrivalTimeSlot == s) return transmit(n, s);
  if (station.arrivalTimeSlot == s) backoffDraw(station, inputFile, tables);
  return false;
}

}  // namespace

int main() {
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
