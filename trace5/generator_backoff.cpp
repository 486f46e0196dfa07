/*
 * Gives a station its next attempt slot from drawUniform and enters it in timeArray, so the counts
 * per slot follow each arrivalTimeSlot set here.
 */
#include "generator_backoff.h"

#include "process_generator.h"

namespace generatorTrace {

void firstSlotDraw(contention::stations& station, pendingSlotCounts& timeArray) {
  station.collisions = 1;
  station.backoff = drawUniform(0, 1);
  station.arrivalTimeSlot = 1 + station.backoff;
  countAttempt(timeArray, station.arrivalTimeSlot);
}

void generatorBackoffDraw(contention::stations& station, int64_t timeSlot,
                          contention::numberStream& inputFile, pendingSlotCounts& timeArray) {
  station.arrivalTimeSlot = timeSlot + 1;
  station.collisions += 1;
  const int32_t numFromFile = contention::readNumber(inputFile);
  // Uses the count just raised: the first collision after firstSlotDraw has c = 2 and divisor 3,
  // so the number 7 gives upper end 1.
  const int32_t modOperand = generatorModOperand(station.collisions);
  // The stream holds no negative numbers, so the upper end lies in 0 ... modOperand - 1.
  const int32_t upperEnd = numFromFile % modOperand;
  station.backoff = drawUniform(0, upperEnd);
  station.arrivalTimeSlot += station.backoff;
  countAttempt(timeArray, station.arrivalTimeSlot);
}

}  // namespace generatorTrace
