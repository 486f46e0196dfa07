// The time-out table of a parameter set, computed as rtt-table computes it and written as
// rtt-table writes it: the exact table that rtt-explain compares a table with.
//
// EstimatedRTT, Difference and Timeout are computed in single precision and Deviation's step
// in double, rounded to single once, step by step as rtt-table does; the values printed are
// the values the next row starts from. rtt-table keeps its own copy of the arithmetic, so
// that its output depends on nothing else: the tests compare the two tables byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace timeoutModel {

// The most iterations of a table: rtt-table's arrays hold row 0 and 999 rows.
inline constexpr int64_t mostIterations = 999;

// What a table follows.
struct parameters {
  float gain;                  // of EstimatedRTT
  float deviationGain;         // of Deviation; rtt-table's tables use the gain
  float startEstimatedRTT;     // row 0's EstimatedRTT
  float startDeviation;        // row 0's Deviation
  float threshold;             // the table ends with the first Timeout not above it
  std::vector<float> samples;  // row i's sample is samples[i-1]; the last for every later row
  int64_t rows;                // the table ends after this many rows; 0: by the threshold
};

// One row's values; row 0 has only estimatedRTT and deviation.
struct row {
  float sampleRTT;
  float estimatedRTT;
  float deviation;
  float difference;
  float timeout;
};

struct table {
  std::vector<row> rows;  // row 0, then rows 1 to mostIterations, past the table's end too
  int64_t lastRow;        // the row that ends the table
};

// Row i's sample.
float sampleOf(const parameters& given, int64_t iteration);

// The table of given, every row up to mostIterations computed, so that a table written with a
// slip that makes it longer still has the values due in each row.
table computeTable(const parameters& given);

// Whether a row whose Timeout is timeout is the last of a table of given.
bool endsTable(const parameters& given, int64_t iteration, float timeout);

// The lines as rtt-table writes them, without their newline.
std::string headerLine();
std::string startRowLine(const row& start);
std::string sampleRowLine(int64_t iteration, const row& values);

// The whole table as rtt-table writes it.
std::string tableText(const table& computed);

// value with the given decimals, as rtt-table's fixed notation prints it.
std::string fixedText(float value, int decimals);

}  // namespace timeoutModel
