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
#include "standard_options.h"
#include "success_report.h"
#include "trace_texts.h"

using namespace contention;

namespace contention {
const char* const programName = "pt1c-solver";
}

namespace {

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Run five stations that keep sending, each collision taking the next number of\n"
    "Lumaro_part1_rn.txt in the current directory, and report the slot in which the\n"
    "last of them first succeeds; print nothing when that does not happen by slot\n"
    "99999.\n";

constexpr programSizes sizes = pt1cSizes;
constexpr int lastStation = sizes.stationsExamined - 1;
constexpr int32_t allFirstTransmissions = sizes.stationsExamined;

// The run's state, created once, all zero at the start. The run keeps no table of the slots:
// nothing it prints depends on the slot records, and the count of the examined slot follows
// from the stations (attemptsIn).
std::array<stations, stationRecords> st{};
numberStream inputFile{};
int32_t firstTransmissions = 0;

// The attempts scheduled into slot s when its examination begins, as a table counting every
// scheduling per slot would hold them. Each station always waits for exactly one slot, every
// scheduling targets a slot after the one being examined (the file holds no negative
// numbers), and a station leaves its slot only while that slot is examined: so the attempts
// counted into s are the stations waiting for s, and the count stays so while s is examined.
// In slot 0 the five wait without having been scheduled, which gives 5 in place of a table's
// 0; either way no station is alone there, so all five collide.
int32_t attemptsIn(int64_t s) {
  int32_t attempts = 0;
  for (int n = 0; n <= lastStation; ++n) attempts += st[n].arrivalTimeSlot == s ? 1 : 0;
  return attempts;
}

// The report of the run: a banner, the slot, then the success of station n in slot s. Its
// last line ends with a plain newline; the end of the run writes it out.
void printFinalReport(int n, int64_t s) {
  put("\n");
  put(reportAsterisks);
  put(reportTitle);
  put(reportAsterisks);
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
  station.collisions = 0;
  return false;
}

// Slot s: a station waiting alone for it transmits; two or more waiting for it all collide,
// and draw in increasing station number. Returns true when the run has ended.
bool examineSlot(int64_t s) {
  const int32_t attempts = attemptsIn(s);
  for (int n = 0; n <= lastStation; ++n) {
    if (st[n].arrivalTimeSlot != s) continue;
    if (attempts == 1) return transmit(n, s);
    backoffDraw(st[n], inputFile);
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  commandLine::answerStandardOptions(argc, argv, contention::programName, whatItDoes);
  openRandomNumberFile(inputFile);
  for (int64_t timeSlot = 0; timeSlot < static_cast<int64_t>(sizes.slots); ++timeSlot) {
    if (examineSlot(timeSlot)) break;
  }
  closeNumberStream(inputFile);
  return finishOutput();
}
