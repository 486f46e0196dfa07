#include "rtt_quiz.h"

#include <cstdlib>
#include <optional>

#include "moodle_quiz.h"
#include "table_cells.h"
#include "table_check.h"

namespace exercises {
namespace {

constexpr int64_t tableUnitsPerOne = 10000;  // four decimals
constexpr int timeoutDecimals = 4;

// A value with four decimals in units of its last decimal: "-3.0000" is -30000.
int64_t tableUnits(const std::string& text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  if (!cell) return 0;  // tableValue() always writes such a decimal
  return cell->negative ? -cell->digits : cell->digits;
}

std::string unitsText(int64_t units) {
  const int64_t magnitude = std::llabs(units);
  std::string decimals = std::to_string(magnitude % tableUnitsPerOne);
  decimals.insert(0, 4 - decimals.size(), '0');
  return (units < 0 ? "-" : "") + std::to_string(magnitude / tableUnitsPerOne) + "." + decimals;
}

std::string valueAnswer(float value) { return numericalAnswer(tableValue(value), tableTolerance); }

// A value in units of the fifth decimal as a decimal: 742505 is "7.42505".
std::string halfUnitsText(int64_t halfUnits) {
  const int64_t magnitude = std::llabs(halfUnits);
  std::string decimals = std::to_string(magnitude % (2 * tableUnitsPerOne) * 5);
  decimals.insert(0, 5 - decimals.size(), '0');
  return (halfUnits < 0 ? "-" : "") + std::to_string(magnitude / (2 * tableUnitsPerOne)) + "." +
         decimals;
}

// The Timeout's answer: every Timeout that rtt-explain takes in a row whose EstimatedRTT and
// Deviation are the answers' or a tie of them written the other way, as one value with a
// tolerance: the middle of the range, and half the range and half a unit, so that a Timeout
// typed with four decimals is taken exactly when rtt-explain takes it.
std::string timeoutAnswer(const tableCheck::unitRange& accepted) {
  const int64_t middle = accepted.lowest + accepted.highest;         // in half units
  const int64_t tolerance = accepted.highest - accepted.lowest + 1;  // in half units
  return numericalAnswer(halfUnitsText(middle), halfUnitsText(tolerance));
}

// A number of the variant as rtt-explain takes it from its options: its value, and the float
// that rtt-table holds for it.
long double valueOfText(const std::string& text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  return cell ? rttTables::valueOf(*cell) : 0.0L;
}

float singleOfText(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// The settings of rtt-explain with the variant's options (rttExplainOptions).
tableCheck::settings checkSettings(const rttVariant& variant, const rttSettings& settings) {
  const std::string& deviationGain =
      settings.deviationGain.empty() ? settings.gain : settings.deviationGain;
  const std::string threshold = "4.0";
  tableCheck::settings given{};
  given.model = {singleOfText(settings.gain),
                 singleOfText(deviationGain),
                 singleOfText(variant.startEstimate),
                 singleOfText(variant.startDeviation),
                 singleOfText(threshold),
                 {},
                 static_cast<int64_t>(variant.samples.size())};
  for (const std::string& sample : variant.samples) {
    given.model.samples.push_back(singleOfText(sample));
    given.samples.push_back(valueOfText(sample));
  }
  given.gainText = settings.gain;
  given.deviationGainText = deviationGain;
  given.thresholdText = threshold;
  given.gain = valueOfText(settings.gain);
  given.deviationGain = valueOfText(deviationGain);
  given.threshold = valueOfText(threshold);
  given.estimate = valueOfText(variant.startEstimate);
  given.deviation = valueOfText(variant.startDeviation);
  given.compare = tableCheck::comparison::asWritten;
  return given;
}

std::string cell(std::string_view text) { return "<td>" + std::string(text) + "</td>"; }

}  // namespace

std::string timeoutOfWrittenCells(const timeoutModel::row& row) {
  constexpr int64_t deviations = 4;
  return unitsText(tableUnits(tableValue(row.estimatedRTT)) +
                   deviations * tableUnits(tableValue(row.deviation)));
}

std::string rttAnswersHeader() { return "variant\trow\testimated_rtt\tdeviation\ttimeout\n"; }

std::string rttAnswersLines(std::string_view name, const rttVariant& variant) {
  std::string lines;
  for (std::size_t i = 1; i <= variant.samples.size(); ++i) {
    const timeoutModel::row& row = variant.table.rows[i];
    lines.append(name).append("\t" + std::to_string(i) + "\t" + tableValue(row.estimatedRTT) +
                              "\t" + tableValue(row.deviation) + "\t" + tableValue(row.timeout) +
                              "\n");
  }
  return lines;
}

std::string rttQuestion(std::string_view name, const rttVariant& variant,
                        const rttSettings& settings) {
  const std::string& deviationGain =
      settings.deviationGain.empty() ? settings.gain : settings.deviationGain;
  std::string html =
      "<p>Variant " + htmlEscaped(name) +
      ". The estimator starts from EstimatedRTT = " + variant.startEstimate +
      " and Deviation = " + variant.startDeviation + ", with the gain G = " + settings.gain +
      " of EstimatedRTT and the gain H = " + deviationGain +
      " of Deviation. For each sample, row by row:</p>\n"
      "<p>Difference = SampleRTT &minus; EstimatedRTT<br>\n"
      "EstimatedRTT = EstimatedRTT + G &times; Difference<br>\n"
      "Deviation = Deviation + H &times; (|Difference| &minus; Deviation)<br>\n"
      "Timeout = EstimatedRTT + 4 &times; Deviation</p>\n"
      "<p>Give each value with four decimals, with a point as the decimal separator: "
      "3.6250, not 3,6250.</p>\n"
      "<table>\n<tr><th>Row</th><th>SampleRTT</th><th>EstimatedRTT</th><th>Deviation</th>"
      "<th>Timeout</th></tr>\n";
  const std::vector<tableCheck::unitRange> timeouts =
      tableCheck::acceptedTimeouts(checkSettings(variant, settings));
  for (std::size_t i = 1; i <= variant.samples.size(); ++i) {
    const timeoutModel::row& row = variant.table.rows[i];
    html += "<tr>" + cell(std::to_string(i)) + cell(variant.samples[i - 1]) +
            cell(valueAnswer(row.estimatedRTT)) + cell(valueAnswer(row.deviation)) +
            cell(timeoutAnswer(timeouts[i - 1])) + "</tr>\n";
  }
  html += "</table>\n";
  const std::string feedback = "<p>The table as rtt-table writes it:</p>\n<pre>" +
                               htmlEscaped(rttTableText(variant)) + "</pre>\n";
  return clozeQuestion(name, html, feedback);
}

}  // namespace exercises
