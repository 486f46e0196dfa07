// The markers that follow a success in the traces of pt1b-solver and pt1ab-solver. Each
// begins with two tabs and "<====" and ends its line with a plain newline, without a flush.
#pragma once

#include <string_view>

namespace contention {

// After a success that does not end the run (in pt1ab-solver: the second to fifth).
inline constexpr std::string_view successMarker = "\t\t<==== \tSolution Part1b\n";

// After the sixth success, which ends the run; a line of hyphens and end-of-line follow it.
inline constexpr std::string_view finalMarker = "\t\t<====\tSolution Part1b \n";

// pt1b-solver: after every success of station 0, also the first and the last of the run.
inline constexpr std::string_view stationZeroMarker =
    "\t\t<==== \tSolution Part1a and Part1b Solution \n";

// pt1ab-solver: after the first success of the run, whichever station makes it.
inline constexpr std::string_view firstMarker = "\t\t<====\tSolution Part1a and Partb \n";

}  // namespace contention
