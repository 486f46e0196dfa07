// The Timeouts the check takes in each row of an exact table, which the quizzes accept: asked
// of the check itself, so that a quiz and rtt-explain agree on every Timeout.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cell_rule.h"

namespace tableCheck {
namespace {

// rtt-table's line of row with its EstimatedRTT and Deviation moved by units of the fourth
// decimal and its Timeout written as timeout units.
std::string rowLine(const timeoutModel::row& row, int64_t number, int64_t estimateShift,
                    int64_t deviationShift, int64_t timeout) {
  const auto shifted = [](float value, int64_t shift) {
    const long double units = std::round(static_cast<long double>(value) * 1e4L) + shift;
    return roundedText(units / 1e4L, tableDecimals);
  };
  return std::to_string(number) + " " + timeoutModel::fixedText(row.sampleRTT, tableDecimals) +
         " " + shifted(row.estimatedRTT, estimateShift) + " " +
         shifted(row.deviation, deviationShift) + " " +
         timeoutModel::fixedText(row.difference, tableDecimals) + " " +
         roundedText(static_cast<long double>(timeout) / 1e4L, tableDecimals);
}

// The shifts of a value that write it right: none, and a unit either way where the real-number
// value is a tie of four decimals.
std::vector<int64_t> tieShifts(float value, double real) {
  std::vector<int64_t> shifts = {0};
  const long double units = std::round(static_cast<long double>(value) * 1e4L);
  for (const int64_t shift : {-1, 1}) {
    const long double shiftedValue = (units + static_cast<long double>(shift)) / 1e4L;
    if (withinHalfUnit(shiftedValue, real, tableDecimals)) shifts.push_back(shift);
  }
  return shifts;
}

// Whether the check, past the rows above, takes the line with its EstimatedRTT, Deviation and
// Timeout right.
bool takesRow(const tableChecker& above, const std::string& line, int64_t lineNumber) {
  tableChecker checker = above;
  const std::vector<fault> faults = checker.take(line, lineNumber).faults;
  return std::none_of(faults.begin(), faults.end(), [](const fault& each) {
    return each.cell == estimateColumn || each.cell == deviationColumn ||
           each.cell == timeoutColumn || each.cell < 0;
  });
}

}  // namespace

std::vector<unitRange> acceptedTimeouts(const settings& given) {
  tableChecker checker(given);
  const timeoutModel::table& exact = checker.exactTable();
  const std::vector<realRow> real = realTable(given);
  int64_t lineNumber = 1;
  checker.take(timeoutModel::headerLine(), lineNumber++);
  checker.take(timeoutModel::startRowLine(exact.rows[0]), lineNumber++);
  std::vector<unitRange> accepted;
  for (int64_t row = 1; row <= exact.lastRow; ++row, ++lineNumber) {
    const timeoutModel::row& values = exact.rows[static_cast<std::size_t>(row)];
    const realRow& realValues = real[static_cast<std::size_t>(row)];
    const auto centre =
        static_cast<int64_t>(std::round(static_cast<long double>(values.timeout) * 1e4L));
    // The Timeouts taken lie a few units around rtt-table's; the search goes out from it on
    // either side until a Timeout is not taken.
    constexpr int64_t reach = 50;
    unitRange taken{centre, centre};
    for (const int64_t e : tieShifts(values.estimatedRTT, realValues.estimatedRTT)) {
      for (const int64_t d : tieShifts(values.deviation, realValues.deviation)) {
        const auto takes = [&](int64_t timeout) {
          return takesRow(checker, rowLine(values, row, e, d, timeout), lineNumber);
        };
        for (int64_t t = centre + 1; t <= centre + reach && takes(t); ++t) {
          taken.highest = std::max(taken.highest, t);
        }
        for (int64_t t = centre - 1; t >= centre - reach && takes(t); --t) {
          taken.lowest = std::min(taken.lowest, t);
        }
      }
    }
    accepted.push_back(taken);
    checker.take(timeoutModel::sampleRowLine(row, values), lineNumber);
  }
  return accepted;
}

}  // namespace tableCheck
