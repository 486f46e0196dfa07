// The two draws of the generator traces, both taken from the process-wide generator.
//
// The first-slot draw, at slot 0: the station moves to slot 1 + r, r uniform in [0, 1], with
// the collision count 1; no number is read.
//
// The generator backoff draw, for a station that collided in slot T: its collision count rises
// to c, the next number r of the random-number stream sets the upper end r mod (2^c - 1), and
// the station moves to T + 1 + b, b uniform in [0, upper end]. The number only bounds the
// draw; it is not the backoff itself.
#pragma once

#include <cstdint>
#include <limits>

#include "number_stream.h"
#include "pending_slot_counts.h"
#include "records.h"

namespace generatorTrace {

// The divisor of a backoff draw at collision count c >= 1: 2^c - 1, which reaches 2147483647,
// the largest 32-bit value, at c = 31 and stays there for every larger c. Inline, so that a
// replay of the trace computes it without linking the process-wide generator.
constexpr int32_t generatorModOperand(int64_t c) {
  // 2^31 - 1 is where 2^c - 1 leaves the 32-bit range; computed in integers, so no power
  // that does not fit is ever converted.
  constexpr int64_t widestExponent = 31;
  if (c >= widestExponent) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>((int64_t{1} << c) - 1);
}

// Draws the station's first attempt slot, 1 or 2, and counts the attempt there.
void firstSlotDraw(contention::stations& station, pendingSlotCounts& timeArray);

// Moves a station that collided in timeSlot to its next attempt and counts the attempt there.
void generatorBackoffDraw(contention::stations& station, int64_t timeSlot,
                          contention::numberStream& inputFile, pendingSlotCounts& timeArray);

}  // namespace generatorTrace
