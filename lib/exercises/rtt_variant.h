// A variant of the time-out exercise: a start EstimatedRTT, a start Deviation and a few
// samples, each with at most two decimals so that it can be worked by hand, and the table that
// rtt-table's arithmetic gives for them, computed by rtt-explain's model of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "split_mix.h"
#include "timeout_model.h"

namespace exercises {

// A range of values in hundredths: from lowest / 100 to highest / 100.
struct hundredthsRange {
  int64_t lowest;
  int64_t highest;
};

// Where the drawn values lie: row 0's EstimatedRTT from 1.00 to 6.00, its Deviation from 0.10
// to 2.00, each sample from 0.50 to 8.00.
inline constexpr hundredthsRange startEstimateRange{100, 600};
inline constexpr hundredthsRange startDeviationRange{10, 200};
inline constexpr hundredthsRange sampleRange{50, 800};

// The fixed parameters of every variant of a set, as the command line gives them.
struct rttSettings {
  std::string gain;           // of EstimatedRTT, as written
  std::string deviationGain;  // of Deviation, as written; empty: the gain
  int64_t samples;            // samples per variant, and the rows of its table
};

struct rttVariant {
  std::string startEstimate;         // row 0's EstimatedRTT, with two decimals
  std::string startDeviation;        // row 0's Deviation, with two decimals
  std::vector<std::string> samples;  // the samples of rows 1, 2, ..., with two decimals
  timeoutModel::table table;         // the table of these parameters
};

// Draws a variant: its start EstimatedRTT, its start Deviation, then its samples in order,
// each drawBetween the range's ends in hundredths.
rttVariant drawRttVariant(splitMix64& generator, const rttSettings& settings);

// The rtt-explain options that check the variant's table.
std::string rttExplainOptions(const rttVariant& variant, const rttSettings& settings);

// The exercise in words, for the student: the start values, the samples, the gains and the
// steps from row to row; no value of the table.
std::string rttExerciseText(const rttVariant& variant, const rttSettings& settings);

// The table as rtt-table writes it.
std::string rttTableText(const rttVariant& variant);

// A value as the table writes it, with four decimals.
std::string tableValue(float value);

}  // namespace exercises
