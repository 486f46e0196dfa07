#include "trace_texts.h"

#include "output.h"

namespace contention {

void printSlotHeader(int64_t slot) {
  put(dashes);
  put(check);
  put(slot);
  endLine();
}

void printBackoffLine(int stationNumber, const stations& station) {
  put(stationStr);
  put(int64_t{stationNumber});
  put(backing);
  put(station.arrivalTimeSlot);
  put(collisionsStr);
  put(station.collisions);
  endLine();
}

void printSlotCloser() {
  put(dashes);
  endLine();
}

void printSuccessStart(int stationNumber) {
  put(stationStr);
  put(int64_t{stationNumber});
  put(successWord);
}

}  // namespace contention
