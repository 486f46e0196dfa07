/*
 * Turns a drawn number into a station's next attempt slot. Both draws read one number and go
 * through rescheduleAfterCollision; the one with tables then counts the attempt at the slot
 * reached.
 */
#include "backoff.h"

namespace contention {

int32_t fileBackoff(int64_t c, int32_t r) {
  constexpr int64_t widestExponent = 30;  // 2^30 is the largest power of two an int32 holds
  if (c > widestExponent) return r;
  const int32_t modOperand = int32_t{1} << c;
  return r % modOperand;
}

void countAttempt(std::span<int32_t> timeArray, int64_t slot) {
  if (slot >= 0 && static_cast<uint64_t>(slot) < timeArray.size()) ++timeArray[slot];
}

// At slot 10 with one earlier collision and r = 7, the count becomes 2 before the draw, so the
// backoff is 7 mod 4 = 3 and the next slot 10 + 1 + 3 = 14.
void rescheduleAfterCollision(stations& station, int32_t r) {
  station.arrivalTimeSlot += 1;
  station.collisions += 1;
  station.backoff = fileBackoff(station.collisions, r);
  station.arrivalTimeSlot += station.backoff;
}

void applyBackoff(stations& station, int32_t r, const slotTables& tables) {
  rescheduleAfterCollision(station, r);
  countAttempt(tables.timeArray, station.arrivalTimeSlot);
  if (station.arrivalTimeSlot >= 0 &&
      static_cast<uint64_t>(station.arrivalTimeSlot) < tables.t.size()) {
    ++tables.t[station.arrivalTimeSlot].totalCollisions;
  }
}

void backoffDraw(stations& station, numberStream& inputFile, const slotTables& tables) {
  applyBackoff(station, readNumber(inputFile), tables);
}

void backoffDraw(stations& station, numberStream& inputFile) {
  rescheduleAfterCollision(station, readNumber(inputFile));
}

}  // namespace contention
