#include "success_report.h"

#include <string_view>

#include "output.h"
#include "records.h"

namespace contention {
namespace {

constexpr std::string_view stationWord = "Station ";
constexpr std::string_view transmitted = " has successfully transmitted\n";
constexpr std::string_view inSlot = "in slot number ";
constexpr std::string_view whichIs = " which is ";
constexpr std::string_view microSeconds = " micro seconds";

// The slot's time in double precision. Every slot number converts to double exactly (it lies
// far below 2^53), so the product is the only rounding.
double slotTime(int64_t slot) { return static_cast<double>(slot) * timeInterval; }

}  // namespace

void printSuccessReport(int stationNumber, int64_t slot) {
  put(stationWord);
  put(int64_t{stationNumber});
  put(transmitted);
  put(inSlot);
  put(slot);
  put(whichIs);
  putDefaultFloat(slotTime(slot));
  put(microSeconds);
}

}  // namespace contention
