// pt1b-solver: six stations with one packet each contend for time slots with binary
// exponential backoff driven by the numbers of Lumaro_part1_rn.txt. Prints the slot-by-slot
// trace and stops at the sixth successful transmission, or after slot 99999.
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
#include "trace_texts.h"

using namespace contention;

namespace contention {
const char* const programName = "pt1b-solver";
}

namespace {

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Trace six stations with one packet each that contend for time slots with binary\n"
    "exponential backoff, slot by slot up to the sixth success. Each collision takes\n"
    "the next number of Lumaro_part1_rn.txt in the current directory.\n";

constexpr programSizes sizes = pt1bSizes;
constexpr int lastStation = sizes.stationsExamined - 1;
constexpr int32_t allSuccesses = sizes.stationsExamined;

// The run's state, created once; the tables are all zero at the start.
std::array<stations, stationRecords> st{};
std::array<int32_t, sizes.slots> timeArray{};
std::array<timeSlot, sizes.slots> t{};
const slotTables tables{timeArray, t};
numberStream inputFile{};
int32_t transmissions = 0;

// Prints the success of station n and reports whether it was the last of the run, which the
// final marker and a hyphen line end in place of the slot closer. Station 0's success has a
// marker of its own, also when it is the last.
bool transmit(int n) {
  printSuccessStart(n);
  ++transmissions;
  const bool last = transmissions == allSuccesses;
  if (n == 0) {
    put(stationZeroMarker);
  } else {
    put(last ? finalMarker : successMarker);
  }
  if (last) {
    put(dashes);
    endLine();
  }
  return last;
}

// Station n's turn in slot s. Returns true when the run has ended.
bool stationStep(int n, int64_t s) {
  stations& station = st[n];
  if (n == 0) printSlotHeader(s);
  if (timeArray[s] == 1 && station.arrivalTimeSlot == s) {
    if (transmit(n)) return true;
  } else if (station.arrivalTimeSlot == s || s == 0) {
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
