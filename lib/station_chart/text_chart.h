// The chart for the terminal: one row per station and one for the channel, one column per
// slot, in blocks of slots that fit 80 columns; letters carry every event, so it reads
// without colour.
#pragma once

#include <string>

#include "chart_window.h"

namespace chart {

std::string textChart(const chartSlots& chart);

}  // namespace chart
