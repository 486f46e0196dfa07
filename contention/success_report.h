// The success report that pt1ab-solver and pt1c-solver print for a successful transmission:
//
//   Station n has successfully transmitted
//   in slot number s which is x micro seconds
//
// where x = s * timeInterval. The first line ends with a plain newline; the second has no line
// end of its own, since what follows it (a marker, or a newline) is each program's own.
#pragma once

#include <cstdint>

namespace contention {

// Appends the report of station n's success in slot s, without a flush.
void printSuccessReport(int stationNumber, int64_t slot);

}  // namespace contention
