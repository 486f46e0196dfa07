// The success report that pt1ab-solver and pt1c-solver print for a successful transmission:
//
//   Station n has successfully transmitted
//   in slot number s which is x micro seconds
//
// where x = s * timeInterval. The first line ends with a plain newline; the second has no line
// end of its own, since what follows it (a marker, or a newline) is each program's own.
#pragma once

#include <cstdint>
#include <string_view>

#include "float_text.h"
#include "output.h"
#include "records.h"

namespace contention {

// The words of the report, in the order they are printed.
inline constexpr std::string_view reportStation = "Station ";
inline constexpr std::string_view reportTransmitted = " has successfully transmitted\n";
inline constexpr std::string_view reportInSlot = "in slot number ";
inline constexpr std::string_view reportWhichIs = " which is ";
inline constexpr std::string_view reportMicroSeconds = " micro seconds";

// pt1c-solver's final report opens with a banner: a newline, a line of asterisks, this title
// and the asterisks again, then the slot line and the success report.
inline constexpr std::string_view reportAsterisks =
    "****************************************************\n";
inline constexpr std::string_view reportTitle = "Part1c: \n";

// The room the report takes at most, with the fixed room of its numbers.
inline constexpr std::size_t successReportRoom =
    reportStation.size() + reportTransmitted.size() + reportInSlot.size() + reportWhichIs.size() +
    reportMicroSeconds.size() + 2 * numberRoom + floatTextRoom;

// The slot's time in microseconds, in double precision. Every slot number converts to double
// exactly (it lies far below 2^53), so the product is the only rounding.
inline double slotTime(int64_t slot) { return static_cast<double>(slot) * timeInterval; }

// Writes the report of station n's success in slot s at at, which has successReportRoom
// bytes of room, and returns its end.
char* appendSuccessReport(char* at, int stationNumber, int64_t slot);

// Appends the report of station n's success in slot s, without a flush.
void printSuccessReport(int stationNumber, int64_t slot);

}  // namespace contention
