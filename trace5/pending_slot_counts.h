// timeArray of the generator traces, in fixed memory however long the run goes on.
//
// Every draw schedules into a slot after the one being examined, and a slot's count is read
// only while that slot is examined. So once the run has moved past a slot its count is never
// read or changed again, and the counts still to be read belong to the examined slot and to
// the slots ahead of it. Ahead of it lie only the pending attempts, at most one per station,
// so the examined slot plus one slot per station is all the table ever has to hold; a slot
// without an entry has the count 0, as in a table of every slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records.h"

namespace generatorTrace {

// The count of one slot: how many times a station has been scheduled into it.
struct slotCount {
  int64_t slot;
  int32_t attempts;
};

struct pendingSlotCounts {
  // Room for the examined slot and one pending attempt of each station.
  std::array<slotCount, contention::stationRecords + 1> entries;
  std::size_t used;  // entries in use, the first ones of the array
};

// Adds one attempt scheduled into slot, which lies after the slot being examined.
void countAttempt(pendingSlotCounts& timeArray, int64_t slot);

// The attempts scheduled into slot so far.
int32_t attemptsIn(const pendingSlotCounts& timeArray, int64_t slot);

// Drops the counts of the slots before slot, which the run will never read again.
void forgetSlotsBefore(pendingSlotCounts& timeArray, int64_t slot);

}  // namespace generatorTrace
