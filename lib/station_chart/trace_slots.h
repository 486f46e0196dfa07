// The slots of a trace as backoff-chart reads them: what each station did in one slot, taken
// from the trace's own lines and nothing else. A trace of pt1b-solver, pt1ab-solver,
// backoff-trace5 or backoff-trace6 is a run of slots, each a slot header, the lines of the
// stations that sent in it (or the no-attempt line) and a slot closer.
//
// Every line is read as a person writes it (lines::asWritten: each run of blanks and tabs is one
// blank; blanks and a CR at the end of the line are not there), and compared with the trace
// texts in the same form: a trace saved with CRLF line ends, or by an editor that trims trailing
// blanks or turns tabs into blanks, reads as the program's own; so does one that an editor saved
// with a byte-order mark before its first line.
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

// One slot of the trace: a whole one, or the last, in which the trace stops.
struct slotRecord {
  int64_t slot;
  std::array<stationEvent, contention::stationRecords> events;  // by station number
  bool cut;  // the trace stops within the slot: events after the last line read may be missing
};

// Where the reader is within the line grammar of a slot. A slot ends with a closer, but the
// generator traces also print a closer right after each success line, and the slot's own lines
// may go on after it; so a slot is known to be over only when the next slot's header comes,
// or the input ends.
enum class traceState : uint8_t {
  start,            // before the first line
  headerStarted,    // after the hyphens of a slot header
  inSlot,           // after the slot header or a line of the slot
  inSuccessReport,  // after the first line of pt1ab-solver's two-line success report
  closing,          // after the hyphens of a closer, before its empty line
  closed,           // after a closer: the slot is whole, and may yet go on
  closedHyphens,    // after a closer and hyphens: a header or another closer follows
};

struct traceReader {
  std::array<char, lines::longestLine> room;  // the line being read, as written
  traceState state;
  slotRecord current;       // the slot being read
  slotRecord finished;      // the slot that takeLine() or endTrace() handed out last; whole,
                            // or from endTrace() cut
  int64_t nextSlot;         // the slot the next header must name
  int lastStationInSlot;    // the highest station with a line in the current slot, or -1
  bool noAttempts;          // the current slot has its no-attempt line
  bool afterSuccess;        // the last line of the slot, closers aside, was a success
  bool closerAfterSuccess;  // the latest closer followed a success line
  int stationsSeen;         // one more than the highest station number seen so far
};

// A reader at the start of a trace.
traceReader startTrace();

// Takes one line of the trace as the input holds it, without its newline; true when the line
// showed that the slot before it is whole, which finished then holds.
// A line that does not fit stops the run with "program: FILE:LINE: message".
bool takeLine(traceReader& trace, std::string_view text, const lines::lineReader& input);

// Where the trace stops, as endTrace() finds it after its last line.
enum class stopPoint : uint8_t {
  beforeAnySlot,  // before the first slot header is whole: there is no slot
  afterSlot,      // after a slot closer, where the programs' traces end: the slot is whole
  afterHyphens,   // after a closer and hyphens that may begin the next header: the slot is whole
  beforeSlotEnd,  // after the slot's events, before its closer ends (after the closer's
                  // hyphens, or after the no-attempt line): the slot is whole
  withinSlot,     // before the closer, where more events may follow: the slot is cut
};

// At the end of the input: where the trace stops. Unless it stops before any slot, finished
// then holds the last slot, marked cut when the trace stops within it.
stopPoint endTrace(traceReader& trace);

}  // namespace chart
