#include "pending_slot_counts.h"

#include "failure.h"

namespace generatorTrace {
namespace {

slotCount* entryOf(pendingSlotCounts& timeArray, int64_t slot) {
  for (std::size_t i = 0; i < timeArray.used; ++i) {
    if (timeArray.entries[i].slot == slot) return &timeArray.entries[i];
  }
  return nullptr;
}

}  // namespace

void countAttempt(pendingSlotCounts& timeArray, int64_t slot) {
  if (slotCount* entry = entryOf(timeArray, slot)) {
    ++entry->attempts;
    return;
  }
  // Cannot happen while each station has at most one pending attempt; checked so that a
  // broken rule stops the run instead of writing past the table.
  if (timeArray.used == timeArray.entries.size()) {
    contention::fail("internal error: more pending slots than stations");
  }
  timeArray.entries[timeArray.used++] = slotCount{slot, 1};
}

int32_t attemptsIn(const pendingSlotCounts& timeArray, int64_t slot) {
  for (std::size_t i = 0; i < timeArray.used; ++i) {
    if (timeArray.entries[i].slot == slot) return timeArray.entries[i].attempts;
  }
  return 0;
}

void forgetSlotsBefore(pendingSlotCounts& timeArray, int64_t slot) {
  std::size_t i = 0;
  while (i < timeArray.used) {
    if (timeArray.entries[i].slot < slot) {
      timeArray.entries[i] = timeArray.entries[--timeArray.used];  // order does not matter
    } else {
      ++i;
    }
  }
}

}  // namespace generatorTrace
