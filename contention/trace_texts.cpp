/*
 * Composes the slot header and the backoff line in room reserved up front, and sends the other
 * pieces straight through put().
 */
#include "trace_texts.h"

#include "output.h"

namespace contention {

void printSlotHeader(int64_t slot) {
  char* at = lineStart(dashes.size() + check.size() + numberRoom + 1);
  at = append(at, dashes);
  at = append(at, check);
  at = append(at, slot);
  endLine(at);
}

void printBackoffLine(int stationNumber, const stations& station) {
  // Each append below needs its share counted here, with numberRoom for every number.
  char* at = lineStart(stationStr.size() + numberRoom + backing.size() + numberRoom +
                       collisionsStr.size() + numberRoom + 1);
  at = append(at, stationStr);
  at = append(at, int64_t{stationNumber});
  at = append(at, backing);
  at = append(at, station.arrivalTimeSlot);
  at = append(at, collisionsStr);
  at = append(at, station.collisions);
  endLine(at);
}

void printSlotCloser() {
  // dashes brings its own newline, so endLine() adds the empty line.
  put(dashes);
  endLine();
}

void printSuccessStart(int stationNumber) {
  put(stationStr);
  put(int64_t{stationNumber});
  put(successWord);
}

}  // namespace contention
