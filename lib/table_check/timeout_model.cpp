#include "timeout_model.h"

#include <cfloat>
#include <cmath>
#include <iomanip>
#include <sstream>

// Excess precision would keep single-precision intermediates wider than single and change the
// roundings below, as in rtt-table.
static_assert(FLT_EVAL_METHOD == 0,
              "the time-out model needs each float operation rounded to float");

namespace timeoutModel {
namespace {

// Timeout = mu * EstimatedRTT + phi * Deviation: both products are exact.
constexpr float mu = 1.0f;
constexpr float phi = 4.0f;

// rtt-table's cells: four decimals in fixed notation.
constexpr int tableDecimals = 4;

// The next row from the row above, each step in the precision rtt-table gives it.
row nextRow(const parameters& given, const row& above, float sampleRTT) {
  row next{};
  next.sampleRTT = sampleRTT;
  // Difference = SampleRTT - EstimatedRTT, in single.
  next.difference = sampleRTT - above.estimatedRTT;
  // EstimatedRTT += gain * Difference, in single: the product rounded before the sum.
  const float correction = given.gain * next.difference;
  next.estimatedRTT = above.estimatedRTT + correction;
  // Deviation += gain * (|Difference| - Deviation), in double, rounded to single once.
  next.deviation = static_cast<float>(
      static_cast<double>(above.deviation) +
      static_cast<double>(given.deviationGain) *
          (std::fabs(static_cast<double>(next.difference)) - static_cast<double>(above.deviation)));
  // Timeout = mu * EstimatedRTT + phi * Deviation, in single.
  const float weightedEstimate = mu * next.estimatedRTT;
  const float weightedDeviation = phi * next.deviation;
  next.timeout = weightedEstimate + weightedDeviation;
  return next;
}

std::ostringstream fixedStream() {
  std::ostringstream out;
  out << std::fixed << std::setprecision(tableDecimals);
  return out;
}

}  // namespace

float sampleOf(const parameters& given, int64_t iteration) {
  const auto index = static_cast<std::size_t>(iteration - 1);
  return index < given.samples.size() ? given.samples[index] : given.samples.back();
}

table computeTable(const parameters& given) {
  table computed{{}, 0};
  computed.rows.reserve(static_cast<std::size_t>(mostIterations) + 1);
  computed.rows.push_back(row{0, given.startEstimatedRTT, given.startDeviation, 0, 0});
  for (int64_t i = 1; i <= mostIterations; ++i) {
    computed.rows.push_back(nextRow(given, computed.rows.back(), sampleOf(given, i)));
    if (computed.lastRow == 0 && endsTable(given, i, computed.rows.back().timeout)) {
      computed.lastRow = i;
    }
  }
  return computed;
}

bool endsTable(const parameters& given, int64_t iteration, float timeout) {
  if (given.rows > 0) return iteration >= given.rows;
  return !(timeout > given.threshold) || iteration >= mostIterations;
}

std::string headerLine() {
  return "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\tTimeout";
}

std::string startRowLine(const row& start) {
  std::ostringstream out = fixedStream();
  out << 0 << "\t\t\t\t - \t\t\t\t\t" << start.estimatedRTT << "\t\t\t\t" << start.deviation
      << "\t\t\t - \t\t\t - ";
  return out.str();
}

// The field widths pad the separators, as rtt-table's do.
std::string sampleRowLine(int64_t iteration, const row& values) {
  std::ostringstream out = fixedStream();
  out << iteration << "\t\t\t\t" << std::setw(5) << values.sampleRTT << std::setw(10) << "\t\t"
      << values.estimatedRTT << std::setw(8) << "\t\t" << values.deviation << std::setw(3) << "\t\t"
      << values.difference << std::setw(8) << "\t" << values.timeout;
  return out.str();
}

std::string tableText(const table& computed) {
  std::string text = headerLine() + "\n" + startRowLine(computed.rows[0]) + "\n";
  for (int64_t i = 1; i <= computed.lastRow; ++i) {
    text += sampleRowLine(i, computed.rows[static_cast<std::size_t>(i)]) + "\n";
  }
  return text;
}

std::string fixedText(float value, int decimals) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(decimals) << value;
  return out.str();
}

}  // namespace timeoutModel
