// The time-outs for the terminal: a row per iteration with a bar as long as its time-out, the
// 4.0 threshold marked in every bar, the first time-out at or below it and the table's last
// row pointed out.
#pragma once

#include <string>
#include <vector>

#include "rtt_tables.h"

namespace plot {

std::string textPlot(const std::vector<rttTable>& tables);

}  // namespace plot
