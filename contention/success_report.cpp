#include "success_report.h"

#include "output.h"
#include "records.h"

namespace contention {
namespace {

// The slot's time in double precision. Every slot number converts to double exactly (it lies
// far below 2^53), so the product is the only rounding.
double slotTime(int64_t slot) { return static_cast<double>(slot) * timeInterval; }

}  // namespace

void printSuccessReport(int stationNumber, int64_t slot) {
  put(reportStation);
  put(int64_t{stationNumber});
  put(reportTransmitted);
  put(reportInSlot);
  put(slot);
  put(reportWhichIs);
  putDefaultFloat(slotTime(slot));
  put(reportMicroSeconds);
}

}  // namespace contention
