// The formulas of a row over what its cells stand for: Difference, EstimatedRTT, Deviation and
// Timeout from the row above as taken, each step a person writes down rounded or cut; and the
// table in real numbers, as a program in double computes it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cell_rule.h"

namespace tableCheck {
namespace {

// Shows |Difference| in Deviation's arithmetic by dropping the minus from the text, so that the
// digits stay as the cell has them.
std::string withoutSign(std::string text) {
  if (text.starts_with('-')) text.erase(0, 1);
  return text;
}

// value rounded half away from zero, or cut, to decimals; a value a hair from a decimal of its
// own (an exact decimal that long double holds inexactly) is that decimal.
long double toDecimals(long double value, int decimals, bool cut) {
  const auto scale = static_cast<long double>(rttTables::powerOfTen(decimals));
  const long double scaled = value * scale;
  const long double nearest = std::round(scaled);
  // This test must come before the cut: 3.63 held a hair low scales to just under 363, and trunc
  // alone would make it 3.62.
  if (std::fabs(scaled - nearest) < unitMargin) return nearest / scale;
  // trunc cuts toward zero: at two decimals -0.375 scales to -37.5, which rounds to -0.38 and cuts
  // to -0.37.
  return (cut ? std::trunc(scaled) : nearest) / scale;
}

}  // namespace

valueRange writtenStep(const valueRange& range, int decimals) {
  valueRange step = range;
  // The two ends are enough, since rounding and cutting keep the order of values. The step only
  // widens from the exact range: 0.375 alone at two decimals becomes 0.37 to 0.38.
  for (const long double end : {range.low, range.high}) {
    for (const bool cut : {false, true}) {
      const long double written = toDecimals(end, decimals, cut);
      step = {std::min(step.low, written), std::max(step.high, written)};
    }
  }
  return step;
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

valueRange absoluteRange(const valueRange& range) {
  if (range.low >= 0) return range;
  if (range.high <= 0) return {-range.high, -range.low};
  // The range spans zero, so the smallest size is 0: -3 to 1 gives 0 to 3.
  return {0, std::max(-range.low, range.high)};
}

// The sample of the row after index rows: as given, else the model's, the last one for every
// later row; 1.0 where neither has one.
long double givenSample(const settings& given, std::size_t index) {
  if (!given.samples.empty()) return given.samples[std::min(index, given.samples.size() - 1)];
  const std::vector<float>& model = given.model.samples;
  return model.empty() ? 1.0L : model[std::min(index, model.size() - 1)];
}

}  // namespace

// A row's index is its number, which judgeRow relies on. The rows run up to mostIterations
// whatever the threshold, and row 0 holds the start values, with zeros in the columns it lacks.
std::vector<realRow> realTable(const settings& given) {
  std::vector<realRow> rows;
  rows.reserve(static_cast<std::size_t>(timeoutModel::mostIterations) + 1);
  auto estimate = static_cast<double>(given.estimate);
  auto deviation = static_cast<double>(given.deviation);
  rows.push_back({0, estimate, deviation, 0, 0});
  const auto gain = static_cast<double>(given.gain);
  const auto deviationGain = static_cast<double>(given.deviationGain);
  for (int64_t i = 1; i <= timeoutModel::mostIterations; ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    const auto sample = static_cast<double>(givenSample(given, index));
    // The difference is taken before the estimate moves, and Deviation uses this same difference.
    // From estimate 4 and deviation 1, with gains 0.125 and 0.25, a sample of 1 gives difference
    // -3, estimate 3.625, deviation 1.5 and time-out 9.625.
    const double difference = sample - estimate;
    estimate += gain * difference;
    deviation += deviationGain * (std::fabs(difference) - deviation);
    rows.push_back({sample, estimate, deviation, difference, estimate + 4 * deviation});
  }
  return rows;
}

// Judges the cells in the order they are computed, not the order of the columns, because each rule
// points to the taken values of earlier cells. The number must be from 1 to mostIterations: it
// indexes both tables, and the sample's index is one less. Nothing in the checker changes, so one
// line can be judged under several numbers and the results compared.
judgedRow tableChecker::judgeRow(const cells& found, int64_t number, const takenRow& from,
                                 int64_t lineNumber) const {
  const bool complete = found.size() == rttTables::cellsPerRow;
  std::vector<fault> cellFaults;
  // A row that cannot be read is judged as if each cell held "-": every value is due, and the
  // rows below start from the values due.
  const auto cellAt = [&](column place) {
    return complete ? found[place] : std::string_view(rttTables::emptyCell);
  };

  const auto index = static_cast<std::size_t>(number);
  const timeoutModel::row& row = exact.rows[index];
  const realRow& realValues = real[index];
  const int coarsest = given.coarsestDecimals;
  const takenValue& e0 = from.estimatedRTT;
  const takenValue& d0 = from.deviation;
  const auto sampleIndex = static_cast<std::size_t>(number - 1);
  const long double sampleDecimal = givenSample(given, sampleIndex);
  const judgedCell s =
      judgeCell(givenRule(sampleColumn, sampleDecimal, row.sampleRTT,
                          "the sample of row " + std::to_string(number)),
                cellAt(sampleColumn), decimalComma, coarsest, lineNumber, cellFaults);

  const long double g = given.gain;
  const long double h = given.deviationGain;
  const bool startAgrees = e0.agrees;
  const judgedCell diff =
      judgeCell({differenceColumn,
                 {&s.taken, &e0},
                 [](const std::vector<valueRange>& r, int) {
                   // The lowest difference pairs the lowest sample with the highest estimate:
                   // 0.995 to 1.01 minus 3.995 to 4.01 gives -3.015 to -2.985. A plain subtraction
                   // has no step to round, so the decimals are not used.
                   return valueRange{r[0].low - r[1].high, r[0].high - r[1].low};
                 },
                 s.taken.value - e0.value,
                 row.difference,
                 realValues.difference,
                 startAgrees && s.taken.agrees,
                 s.taken.text + " - " + e0.text,
                 "",
                 "Difference is this row's SampleRTT minus the previous row's EstimatedRTT"},
                cellAt(differenceColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell e =
      judgeCell({estimateColumn,
                 {&e0, &diff.taken},
                 // EstimatedRTT = EstimatedRTT(above) + g x Difference, the step written down
                 [g](const std::vector<valueRange>& r, int decimals) {
                   // Low stays low only while the gain is not negative. With gain 0.125 and
                   // Difference -3 at two decimals, the step -0.375 becomes -0.38 to -0.37, so
                   // 4.00 above leads to 3.62 to 3.63.
                   const valueRange step = writtenStep({g * r[1].low, g * r[1].high}, decimals);
                   return valueRange{r[0].low + step.low, r[0].high + step.high};
                 },
                 e0.value + g * diff.taken.value,
                 row.estimatedRTT,
                 realValues.estimatedRTT,
                 startAgrees && diff.taken.agrees,
                 e0.text + " + " + given.gainText + " x " + diff.taken.text,
                 "",
                 "EstimatedRTT is computed from the previous row's EstimatedRTT and this row's "
                 "Difference: EstimatedRTT(above) + " +
                     given.gainText + " x Difference"},
                cellAt(estimateColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell d =
      judgeCell({deviationColumn,
                 {&d0, &diff.taken},
                 // Deviation = Deviation(above) + h x (|Difference| - Deviation(above)), the step
                 // written down
                 [h](const std::vector<valueRange>& r, int decimals) {
                   const valueRange size = absoluteRange(r[1]);
                   // Deviation(above) occurs twice in the formula, so each bound uses one end of
                   // it in both places. For a gain from 0 to 1 the result rises with both inputs.
                   // With gain 0.25, a deviation of 1 to 2 and a size of 3 give 1.5 to 2.25;
                   // mixing the ends would widen that to 1.25 to 2.5.
                   const long double lowStep = h * (size.low - r[0].low);
                   const long double highStep = h * (size.high - r[0].high);
                   // Each bound is one exact step, passed as a range of a single value, and takes
                   // the outer of its written forms.
                   return valueRange{r[0].low + writtenStep({lowStep, lowStep}, decimals).low,
                                     r[0].high + writtenStep({highStep, highStep}, decimals).high};
                 },
                 d0.value + h * (std::fabs(diff.taken.value) - d0.value),
                 row.deviation,
                 realValues.deviation,
                 d0.agrees && diff.taken.agrees,
                 d0.text + " + " + given.deviationGainText + " x (" + withoutSign(diff.taken.text) +
                     " - " + d0.text + ")",
                 "",
                 "Deviation is computed from the previous row's Deviation and this row's "
                 "Difference: Deviation(above) + " +
                     given.deviationGainText + " x (|Difference| - Deviation(above))"},
                cellAt(deviationColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell t =
      judgeCell({timeoutColumn,
                 {&e.taken, &d.taken},
                 [](const std::vector<valueRange>& r, int) {
                   // Four times a decimal needs no further decimals, so no step is rounded here.
                   // An estimate of 3.625 to 3.64 and a deviation of 1.495 to 1.51 give 9.605 to
                   // 9.68.
                   return valueRange{r[0].low + 4 * r[1].low, r[0].high + 4 * r[1].high};
                 },
                 e.taken.value + 4.0L * d.taken.value,
                 row.timeout,
                 realValues.timeout,
                 e.taken.agrees && d.taken.agrees,
                 e.taken.text + " + 4 x " + d.taken.text,
                 "",
                 "Timeout is this row's EstimatedRTT plus 4 times this row's Deviation"},
                cellAt(timeoutColumn), decimalComma, coarsest, lineNumber, cellFaults);

  // The taken values are listed by position and share one type, so their order must match
  // takenRow's fields. Timeout's clause stays out of the joined ones, and the closing separator
  // lets a caller append it.
  return {std::move(cellFaults),
          {s.taken, e.taken, d.taken, diff.taken, t.taken},
          joined({diff.clause, e.clause, d.clause}) + "; ",
          t,
          row.timeout,
          realValues.timeout,
          number};
}

}  // namespace tableCheck
