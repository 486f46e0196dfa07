// The slots of a trace as backoff-chart reads them: what each station did in one slot, taken
// from the trace's own lines and nothing else. A trace of pt1b-solver, pt1ab-solver,
// backoff-trace5 or backoff-trace6 is a run of slots, each a slot header, the lines of the
// stations that sent in it (or the no-attempt line) and a slot closer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "line_reader.h"
#include "records.h"

namespace chart {

enum class eventKind : uint8_t { none, collision, success };

// What one station did in one slot. A backoff line is a collision, slot 0's lines too.
struct stationEvent {
  eventKind kind;
  int64_t next;        // for a collision: the slot of the next attempt, from the backoff line
  int64_t collisions;  // for a collision: the count after it
};

// One whole slot of the trace.
struct slotRecord {
  int64_t slot;
  std::array<stationEvent, contention::stationRecords> events;  // by station number
};

// Where the reader is within the line grammar of a slot.
enum class traceState : uint8_t {
  betweenSlots,     // at the start, or after the empty line of a closer
  headerStarted,    // after the hyphens of a slot header
  inSlot,           // after the slot header or a line of the slot
  inSuccessReport,  // after the first line of pt1ab-solver's two-line success report
  closed,           // after the hyphens of a closer, before its empty line
};

struct traceReader {
  traceState state;
  slotRecord current;
  int64_t nextSlot;       // the slot the next header must name
  int lastStationInSlot;  // the highest station with a line in the current slot, or -1
  bool noAttempts;        // the current slot has its no-attempt line
  bool endsWithSuccess;   // the last line of the current slot was a success
  int stationsSeen;       // one more than the highest station number seen so far
};

// A reader at the start of a trace.
traceReader startTrace();

// Takes one line of the trace; true when the line closed a slot, which current then holds.
// A line that does not fit stops the run with "program: FILE:LINE: message".
bool takeLine(traceReader& trace, std::string_view line, const lines::lineReader& input);

// At the end of the input: true when the slot still open counts as whole, which is so only
// for a slot that ends with a success line (backoff-trace6 ends at its first success without
// a closer). A slot cut anywhere else is left out.
bool endTrace(traceReader& trace);

}  // namespace chart
