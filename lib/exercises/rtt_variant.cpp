/*
 * Draws the numbers of one exercise as decimal text and computes the answer table from that same
 * text, so that the student, the checker's options and the table all start from equal values.
 * drawRttVariant comes first and fills an rttVariant; the other functions only read it, some
 * together with the rttSettings it was drawn with. Those settings must be the same ones, since the
 * gains are not kept in the variant.
 */
#include "rtt_variant.h"

#include <cstdlib>

namespace exercises {
namespace {

// hundredths / 100 with two decimals: 325 is "3.25".
std::string hundredthsText(int64_t hundredths) {
  constexpr int64_t perUnit = 100;
  constexpr int64_t perTenth = 10;
  const int64_t fraction = hundredths % perUnit;
  // The two decimals are written digit by digit so that a leading zero stays: 305 gives "3", ".",
  // "0", "5". The value must not be negative, or the remainder would put a minus sign among the
  // decimals; the ranges drawn from here all start above 0.
  return std::to_string(hundredths / perUnit) + "." + std::to_string(fraction / perTenth) +
         std::to_string(fraction % perTenth);
}

std::string drawText(splitMix64& generator, const hundredthsRange& range) {
  return hundredthsText(drawBetween(generator, range.lowest, range.highest));
}

// A decimal as rtt-table's float holds a literal of it: rounded once, by strtof, as
// rtt-explain reads its options.
float single(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// An empty deviation gain means that the one gain serves both. The result refers into settings and
// lasts no longer than it does.
const std::string& deviationGainOf(const rttSettings& settings) {
  return settings.deviationGain.empty() ? settings.gain : settings.deviationGain;
}

// The threshold the table would end at without a count of rows; --rows decides here.
constexpr float threshold = 4.0F;

}  // namespace

rttVariant drawRttVariant(splitMix64& generator, const rttSettings& settings) {
  rttVariant variant;
  variant.startEstimate = drawText(generator, startEstimateRange);
  variant.startDeviation = drawText(generator, startDeviationRange);
  // The order of the draws is part of what a seed means: one draw more, or two swapped, changes
  // this variant and those drawn after it from the same generator.
  for (int64_t i = 0; i < settings.samples; ++i) {
    variant.samples.push_back(drawText(generator, sampleRange));
  }
  // The floats are read back from the text, not computed from the hundredths, so they are rounded
  // as a reader of the written values rounds them. Text that is no number becomes 0 here without
  // an error.
  timeoutModel::parameters given{single(settings.gain),
                                 single(deviationGainOf(settings)),
                                 single(variant.startEstimate),
                                 single(variant.startDeviation),
                                 threshold,
                                 {},
                                 settings.samples};
  for (const std::string& sample : variant.samples) given.samples.push_back(single(sample));
  variant.table = timeoutModel::computeTable(given);
  return variant;
}

std::string rttExplainOptions(const rttVariant& variant, const rttSettings& settings) {
  std::string options = "--gain " + settings.gain;
  // Left out when empty, not filled in with the gain. A whole result looks like "--gain 0.125
  // --deviation 0.50 --estimate 4.00 --samples 3.25,5.00 --rows 2".
  if (!settings.deviationGain.empty()) options += " --deviation-gain " + settings.deviationGain;
  options += " --deviation " + variant.startDeviation + " --estimate " + variant.startEstimate +
             " --samples ";
  for (std::size_t i = 0; i < variant.samples.size(); ++i) {
    options += (i == 0 ? "" : ",") + variant.samples[i];
  }
  return options + " --rows " + std::to_string(variant.samples.size());
}

std::string rttExerciseText(const rttVariant& variant, const rttSettings& settings) {
  std::string samples;
  for (std::size_t i = 0; i < variant.samples.size(); ++i) {
    const bool last = i + 1 == variant.samples.size();
    // The first sample is tested before the last, so that a single one gets no " and ": one gives
    // "1.00", two "1.00 and 2.00", three "1.00, 2.00 and 3.00".
    samples += (i == 0 ? "" : last ? " and " : ", ") + variant.samples[i];
  }
  const std::string rows = std::to_string(variant.samples.size());
  return "The time-out exercise\n"
         "\n"
         "Work out the table of the retransmission time-out, row by row. Row 0 has\n"
         "EstimatedRTT " +
         variant.startEstimate + " and Deviation " + variant.startDeviation + ". Rows 1 to " +
         rows +
         " take the samples\n"
         "(SampleRTT) " +
         samples +
         ", in this order. From the row before:\n"
         "\n"
         "    Difference   = SampleRTT - EstimatedRTT\n"
         "    EstimatedRTT = EstimatedRTT + " +
         settings.gain +
         " x Difference\n"
         "    Deviation    = Deviation + " +
         deviationGainOf(settings) +
         " x (|Difference| - Deviation)\n"
         "    Timeout      = EstimatedRTT + 4 x Deviation\n"
         "\n"
         "Write the table as rtt-table writes its tables: its header line, then a line per\n"
         "row (iteration, SampleRTT, EstimatedRTT, Deviation, Difference, Timeout), the\n"
         "cells separated by tabs, with four decimals. The file options holds the same\n"
         "values as options of rtt-explain, which checks a table:\n"
         "rtt-explain $(cat options) TABLE\n";
}

std::string rttTableText(const rttVariant& variant) {
  return timeoutModel::tableText(variant.table);
}

std::string tableValue(float value) {
  constexpr int tableDecimals = 4;
  return timeoutModel::fixedText(value, tableDecimals);
}

}  // namespace exercises
