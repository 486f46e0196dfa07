// The file-driven backoff draw: a station that collides counts the collision, takes the next
// number r of the random-number stream and moves to slot s + 1 + (r mod 2^c), where c is its
// new collision count.
#pragma once

#include <cstdint>
#include <span>

#include "number_stream.h"
#include "records.h"

namespace contention {

// The per-slot tables of a run: attempts scheduled per slot, and the slot records.
struct slotTables {
  std::span<int32_t> timeArray;
  std::span<timeSlot> t;
};

// The backoff of a draw with collision count c and number r: r mod 2^c. From c = 31 on, 2^c
// lies above every number the stream can hold, so the backoff is r itself.
int32_t fileBackoff(int64_t c, int32_t r);

// Counts one attempt scheduled into slot. A slot past the table is never examined by the run,
// so it is not counted.
void countAttempt(std::span<int32_t> timeArray, int64_t slot);

// Moves a station that collided on by the draw with number r: one slot, then, after counting
// the collision, fileBackoff(collisions, r) slots more. Counts the attempt in no table.
void rescheduleAfterCollision(stations& station, int32_t r);

// Applies the draw with number r to a station that collided, as rescheduleAfterCollision does,
// and counts the attempt in tables.
void applyBackoff(stations& station, int32_t r, const slotTables& tables);

// The whole draw: reads the next number of the stream and applies it.
void backoffDraw(stations& station, numberStream& inputFile, const slotTables& tables);

// The whole draw for a program that keeps no table of the slots: reads the next number of the
// stream and reschedules the station.
void backoffDraw(stations& station, numberStream& inputFile);

}  // namespace contention
