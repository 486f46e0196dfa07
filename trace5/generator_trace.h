// The generator trace: stations contend for time slots, every random choice is drawn from the
// process-wide generator, and the trace is printed slot by slot.
//
// Slot 0: every station makes its first-slot draw and prints its backoff line. Each later slot
// prints its header; then, in station order, a station scheduled in it alone succeeds, a
// station scheduled in it with others makes the generator backoff draw, and the last station
// reports a slot into which no station was ever scheduled; then the slot closer follows.
#pragma once

#include <cstdint>
#include <limits>

namespace generatorTrace {

// How a program runs the generator trace.
struct generatorTraceRules {
  int stationsExamined;     // stations 0 ... stationsExamined - 1, at most stationRecords
  int64_t slotLimit;        // the run examines slots 0 ... slotLimit - 1
  bool endsAtFirstSuccess;  // the first success ends the run, without its slot's closer
};

// A slot limit that no run reaches (about 9.2e18 slots: some 29000 years at ten million slots
// a second, far above what one write per line allows), set low enough that T + 1 + b, with b
// at most 2147483647, fits a slot number for every slot T of the run.
inline constexpr int64_t endlessSlotLimit =
    std::numeric_limits<int64_t>::max() - std::numeric_limits<int32_t>::max();

// Where a station goes after a success in a run that goes on: the fixed slot 2, not two slots
// on. From slot 2 on that slot lies behind the run, so the station never attempts again; after
// a success in slot 1 it meets all the other stations there, which drew slot 2, and backs off
// with them.
inline constexpr int64_t slotAfterSuccess = 2;

// Runs the trace on the random-number file of the working directory and gives the exit status.
int runGeneratorTrace(const generatorTraceRules& rules);

}  // namespace generatorTrace
