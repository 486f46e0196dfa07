// The time-out tables of rtt-table as rtt-plot reads them: a header row, row 0 with the
// starting EstimatedRTT and Deviation, then one row per sample, every value with four
// decimals. Values keep the text the table prints, so that a picture shows exactly the
// table's digits. The cells are read by the rules of table_cells.h, which rtt-explain shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rttTables {

// A value with four decimals, as printed and as a count of ten-thousandths.
struct tableValue {
  std::string text;
  int64_t tenThousandths;
};

// One sample's row. Row 0 has only estimatedRTT and deviation.
struct tableRow {
  int64_t iteration;
  tableValue sampleRTT;
  tableValue estimatedRTT;
  tableValue deviation;
  tableValue difference;
  tableValue timeout;
};

struct rttTable {
  std::string file;
  std::vector<tableRow> rows;  // row 0, then at least row 1
  tableValue gain;             // EstimatedRTT's step from row 0 to 1 over row 1's Difference
};

// The most rows after row 0 that a table holds, as rtt-table bounds them.
inline constexpr int64_t mostIterations = 999;

// Reads a table; a missing file or one that is not such a table stops the run with
// "program: FILE:LINE: message" ("program: cannot open FILE: reason" for a missing one).
rttTable readTable(const std::string& path);

// 4.0, the time-out that ends a table.
inline constexpr int64_t thresholdTenThousandths = 40000;
inline constexpr const char* thresholdText = "4.0";

}  // namespace rttTables

// rtt-plot's drawings name the tables as their own.
namespace plot {
using rttTables::mostIterations;
using rttTables::readTable;
using rttTables::rttTable;
using rttTables::tableRow;
using rttTables::tableValue;
using rttTables::thresholdTenThousandths;
using rttTables::thresholdText;
}  // namespace plot
