#include "rtt_quiz.h"

#include <cstdlib>
#include <optional>

#include "moodle_quiz.h"
#include "table_cells.h"

namespace exercises {
namespace {

constexpr int64_t tableUnitsPerOne = 10000;  // four decimals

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

// The Timeout's answer: rtt-table's value, and also the value of the written cells when the
// tolerance does not take it.
std::string timeoutAnswer(const timeoutModel::row& row) {
  const std::string exact = tableValue(row.timeout);
  const std::string written = timeoutOfWrittenCells(row);
  if (std::llabs(tableUnits(exact) - tableUnits(written)) <= 1) {
    return numericalAnswer(exact, tableTolerance);
  }
  return numericalAnswer(exact, written, tableTolerance);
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
      "<p>Give each value with four decimals.</p>\n"
      "<table>\n<tr><th>Row</th><th>SampleRTT</th><th>EstimatedRTT</th><th>Deviation</th>"
      "<th>Timeout</th></tr>\n";
  for (std::size_t i = 1; i <= variant.samples.size(); ++i) {
    const timeoutModel::row& row = variant.table.rows[i];
    html += "<tr>" + cell(std::to_string(i)) + cell(variant.samples[i - 1]) +
            cell(valueAnswer(row.estimatedRTT)) + cell(valueAnswer(row.deviation)) +
            cell(timeoutAnswer(row)) + "</tr>\n";
  }
  html += "</table>\n";
  const std::string feedback = "<p>The table as rtt-table writes it:</p>\n<pre>" +
                               htmlEscaped(rttTableText(variant)) + "</pre>\n";
  return clozeQuestion(name, html, feedback);
}

}  // namespace exercises
