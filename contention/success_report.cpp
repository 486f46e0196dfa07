/*
 * Builds the success report by passing a write position through a chain of appends, each returning
 * where the next one starts.
 */
#include "success_report.h"

#include "float_text.h"
#include "output.h"
#include "records.h"

namespace contention {

char* appendSuccessReport(char* at, int stationNumber, int64_t slot) {
  at = append(at, reportStation);
  at = append(at, int64_t{stationNumber});
  at = append(at, reportTransmitted);
  at = append(at, reportInSlot);
  at = append(at, slot);
  at = append(at, reportWhichIs);
  at = appendDefaultFloat(at, slotTime(slot));
  return append(at, reportMicroSeconds);
}

void printSuccessReport(int stationNumber, int64_t slot) {
  // The appends get no bound to check, so the room reserved here must cover everything they write.
  lineEnd(appendSuccessReport(lineStart(successReportRoom), stationNumber, slot));
}

}  // namespace contention
