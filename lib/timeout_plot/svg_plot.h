// The tables as an SVG document: one panel per table with the time-out, EstimatedRTT and
// Deviation against the iteration, the 4.0 threshold as a line and the last row marked.
//
// Every point is one element of class "point" with data-file, data-iteration, data-series
// ("timeout", "estimated" or "deviation") and data-value, the value's text as the table
// prints it, and a <title> in words.
//
// The panels go down one column; when that would be taller than a picture that renders, they
// go on in further columns, up to mostSvgTables panels.
#pragma once

#include <string>
#include <vector>

#include "rtt_tables.h"

namespace plot {

// The most tables one picture draws: as many as fit in the longest picture that renders.
extern const std::size_t mostSvgTables;

// The picture of at most mostSvgTables tables.
std::string svgPlot(const std::vector<rttTable>& tables);

}  // namespace plot
