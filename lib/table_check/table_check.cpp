#include "table_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "line_text.h"
#include "table_cells.h"

namespace tableCheck {
namespace {

using rttTables::columnNames;
using rttTables::decimalCell;
using cells = std::vector<std::string_view>;

// The columns by their place in a row.
enum column : std::size_t {
  iterationColumn,
  sampleColumn,
  estimateColumn,
  deviationColumn,
  differenceColumn,
  timeoutColumn
};

// rtt-table's cells have four decimals; a cell that cannot be read is due with as many.
constexpr int tableDecimals = 4;

constexpr const char* blanksReason =
    "the cells are right, but rtt-table separates them with other blanks and tabs";

// An iteration number has at most four digits: rows go up to 999.
constexpr std::size_t longestIteration = 4;

// The ranges are computed in long double from cells of at most 15 digits: their rounding
// errors stay far below a unit of the last decimal, and this share of a unit keeps a value on
// a bound (a tie, a sum that is exactly a bound) on the right side of it.
constexpr long double unitMargin = 1e-9L;

// The most ranges a wrong cell hands on: the cell as written, the formula from each choice of
// the ranges of its inputs, and the two exact values.
constexpr std::size_t mostRanges = 8;

// The formula's value from decimal cells is an exact decimal, which long double may hold a hair
// on either side; a tie is shown rounded half away from zero, as a person rounds it.
constexpr long double tieNudge = 1e-17L;

std::string roundedText(long double value, int decimals) {
  std::array<char, 96> text{};
  const long double nudged = value + value * tieNudge;
  const int length = std::snprintf(text.data(), text.size(), "%.*Lf", decimals, nudged);
  if (length < 0) return "?";
  return {text.data(), std::min(static_cast<std::size_t>(length), text.size() - 1)};
}

long double unitOf(int decimals) {
  return 1.0L / static_cast<long double>(rttTables::powerOfTen(decimals));
}

// The values that round or cut to what is written, at decimals: 3.63 stands for anything from
// 3.625 (rounded up) to just below 3.64 (cut), -3.63 for anything from just above -3.64 to
// -3.625.
valueRange writtenRange(long double value, int decimals) {
  const long double unit = unitOf(decimals);
  if (value > 0) return {value - unit / 2, value + unit};
  if (value < 0) return {value - unit, value + unit / 2};
  return {-unit, unit};
}

bool overlaps(const valueRange& a, const valueRange& b, long double slack) {
  return a.low <= b.high + slack && b.low <= a.high + slack;
}

bool withinHalfUnit(long double written, long double exactValue, int decimals) {
  return std::fabs(written - exactValue) <= unitOf(decimals) / 2 * (1.0L + 1e-6L);
}

// A value written half a unit from the exact one: a tie, which rtt-table rounds to even.
bool isTie(const decimalCell& cell, float exactValue) {
  const double scaled =
      static_cast<double>(exactValue) * static_cast<double>(rttTables::powerOfTen(cell.decimals));
  const double written = static_cast<double>(cell.digits) * (cell.negative ? -1.0 : 1.0);
  return std::fabs(written - scaled) == 0.5;
}

std::string withoutSign(std::string text) {
  if (text.starts_with('-')) text.erase(0, 1);
  return text;
}

std::string doubleText(double value, int decimals) {
  std::array<char, 96> text{};
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  if (length < 0) return "?";
  return {text.data(), std::min(static_cast<std::size_t>(length), text.size() - 1)};
}

// A formula over ranges: the range of its value when each input lies anywhere in its range.
using rangeFormula = std::function<valueRange(const std::vector<valueRange>&)>;

// What a computed cell is judged against.
struct cellRule {
  column place;
  std::vector<const takenValue*> inputs;
  rangeFormula formula;
  long double formulaValue;  // the formula from the inputs' values, as written or due
  float exactValue;          // rtt-table's
  double realValue;          // in double
  bool inputsAgree;          // every input agrees with the exact table: the exact value is due
  std::string working;       // the arithmetic before " = value"; empty for a given value
  std::string source;        // the reason of a given value: "the sample of row 3"
};

}  // namespace

// A judged cell: what the cells computed from it take, and its arithmetic.
struct judgedCell {
  takenValue taken;
  long double dueValue;     // the value due
  std::string due;          // the value due, with the cell's decimals
  std::string formulaText;  // the formula's value, with those decimals
  std::string clause;       // "EstimatedRTT = 4.0000 + 0.125 x -3.0000 = 3.6250"
};

// A row judged as the row of a number: its faults, what the row below takes, its arithmetic.
struct judgedRow {
  std::vector<fault> faults;
  takenRow taken;
  std::string clauses;  // of Difference, EstimatedRTT and Deviation, each followed by "; "
  judgedCell timeout;
  float exactTimeout;
  double realTimeout;
  int64_t number;
};

namespace {

// Every choice of one range for each input.
void eachChoice(const std::vector<const takenValue*>& inputs, std::vector<valueRange>& chosen,
                const std::function<void(const std::vector<valueRange>&)>& take) {
  if (chosen.size() == inputs.size()) {
    take(chosen);
    return;
  }
  for (const valueRange& range : inputs[chosen.size()]->ranges) {
    chosen.push_back(range);
    eachChoice(inputs, chosen, take);
    chosen.pop_back();
  }
}

// The value due that is nearest to what was written: its place among dues.
std::size_t nearestDue(const std::vector<std::pair<long double, std::string>>& dues,
                       std::optional<long double> written) {
  std::size_t best = 0;
  for (std::size_t i = 1; written && i < dues.size(); ++i) {
    if (std::fabs(dues[i].first - *written) < std::fabs(dues[best].first - *written)) best = i;
  }
  return best;
}

// Judges a cell by the rule: right when some careful working gives it from the ranges its
// inputs may have taken, rounded or cut to its decimals, or when it lies within half a unit of
// its last decimal of rtt-table's value or of the real-number one.
judgedCell judgeCell(const cellRule& rule, std::string_view cell, bool decimalComma, int coarsest,
                     int64_t line, std::vector<fault>& faults) {
  const std::string name(columnNames[rule.place]);
  const std::optional<decimalCell> written = rttTables::decimalOf(cell, decimalComma);
  const int decimals = std::max(written ? written->decimals : tableDecimals, coarsest);
  const std::optional<long double> value =
      written ? std::optional<long double>(rttTables::valueOf(*written)) : std::nullopt;

  judgedCell judged{};
  judged.formulaText = roundedText(rule.formulaValue, decimals);
  const std::string exactText = timeoutModel::fixedText(rule.exactValue, decimals);
  std::vector<std::pair<long double, std::string>> dues;
  if (rule.inputsAgree) {
    dues.emplace_back(static_cast<long double>(rule.exactValue), exactText);
    dues.emplace_back(static_cast<long double>(rule.realValue),
                      doubleText(rule.realValue, decimals));
  } else {
    dues.emplace_back(rule.formulaValue, judged.formulaText);
  }
  const std::size_t nearest = nearestDue(dues, value);
  judged.dueValue = dues[nearest].first;
  judged.due = dues[nearest].second;
  judged.clause = name + " = " + (rule.working.empty() ? "" : rule.working + " = ") +
                  (rule.working.empty() && rule.inputsAgree ? exactText : judged.formulaText);
  if (!rule.working.empty() && rule.inputsAgree && exactText != judged.formulaText) {
    judged.clause += " (rtt-table: " + exactText + ")";
  }

  const long double slack = unitOf(decimals) * unitMargin;
  std::vector<valueRange> computed;
  std::vector<valueRange> chosen;
  eachChoice(rule.inputs, chosen, [&](const std::vector<valueRange>& ranges) {
    computed.push_back(rule.formula(ranges));
  });
  bool right = false;
  bool agrees = rule.inputsAgree;
  if (value) {
    agrees = withinHalfUnit(*value, rule.exactValue, decimals) ||
             withinHalfUnit(*value, rule.realValue, decimals);
    const valueRange range = writtenRange(*value, decimals);
    right = agrees;
    for (const valueRange& each : computed) right = right || overlaps(each, range, slack);
  }
  const std::string why = rule.source.empty() ? judged.clause : rule.source;
  if (!written) {
    faults.push_back({line,
                      name + ": expected " + judged.due + ", found " + traceCheck::quoted(cell) +
                          ", " + rttTables::whyNotANumber(cell, decimalComma) + ": " + why,
                      static_cast<int>(rule.place)});
  } else if (!right) {
    faults.push_back(
        {line, name + ": expected " + judged.due + ", found " + std::string(cell) + ": " + why,
         static_cast<int>(rule.place)});
  }

  takenValue& taken = judged.taken;
  taken.written = value.has_value();
  taken.agrees = agrees;
  taken.right = right;
  taken.decimals = decimals;
  if (value) {
    taken.value = *value;
    taken.text = std::string(cell);
    taken.ranges.push_back(writtenRange(*value, decimals));
  } else {
    taken.value = judged.dueValue;
    taken.text = judged.due;
  }
  if (!right) {
    // A slip copied into the table but not carried on in the working: the cells computed from
    // it may have taken any value it was due.
    for (const valueRange& each : computed) {
      if (taken.ranges.size() < mostRanges - 2) taken.ranges.push_back(each);
    }
    taken.ranges.push_back({rule.exactValue, rule.exactValue});
    taken.ranges.push_back(
        {static_cast<long double>(rule.realValue), static_cast<long double>(rule.realValue)});
  }
  return judged;
}

// A given value (a sample, a start value) as a cell with no inputs.
cellRule givenRule(column place, long double given, float exactValue, std::string source) {
  return {place,
          {},
          [given](const std::vector<valueRange>&) { return valueRange{given, given}; },
          given,
          exactValue,
          static_cast<double>(given),
          true,
          "",
          std::move(source)};
}

// An iteration number as written: digits only, within longestIteration.
std::optional<int64_t> iterationOf(std::string_view cell) {
  if (cell.empty() || cell.size() > longestIteration) return std::nullopt;
  int64_t value = 0;
  for (const char c : cell) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isEmptyCell(std::string_view cell) { return cell == rttTables::emptyCell || cell.empty(); }

// Row 0's form, "0 - EstimatedRTT Deviation - -", with its number as written.
bool hasStartForm(const cells& found) {
  return found.size() == rttTables::cellsPerRow && iterationOf(found[iterationColumn]) &&
         isEmptyCell(found[sampleColumn]) && isEmptyCell(found[differenceColumn]) &&
         isEmptyCell(found[timeoutColumn]);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

valueRange absoluteRange(const valueRange& range) {
  if (range.low >= 0) return range;
  if (range.high <= 0) return {-range.high, -range.low};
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
    const double difference = sample - estimate;
    estimate += gain * difference;
    deviation += deviationGain * (std::fabs(difference) - deviation);
    rows.push_back({sample, estimate, deviation, difference, estimate + 4 * deviation});
  }
  return rows;
}

namespace {

// The first cell of a line that keeps it from being row 0, and why.
std::string startRowProblem(const cells& found, bool decimalComma) {
  if (found.size() != rttTables::cellsPerRow) {
    return "it has " + std::to_string(found.size()) + (found.size() == 1 ? " cell" : " cells") +
           ", not " + std::to_string(rttTables::cellsPerRow);
  }
  for (std::size_t k = 0; k < found.size(); ++k) {
    const std::string shown = "cell " + std::to_string(k + 1) + ", " + traceCheck::quoted(found[k]);
    if (k == iterationColumn && !iterationOf(found[k])) return shown + ": not a row number";
    if ((k == sampleColumn || k == differenceColumn || k == timeoutColumn) &&
        !isEmptyCell(found[k])) {
      return shown + ": row 0 has \"-\" there";
    }
    if ((k == estimateColumn || k == deviationColumn) &&
        !rttTables::decimalOf(found[k], decimalComma)) {
      return shown + ": " + rttTables::whyNotANumber(found[k], decimalComma);
    }
  }
  return "it is not row 0";
}

}  // namespace

namespace {

// The values with decimals that are right for an exact pair: within half a unit of either.
std::vector<long double> rightValues(exactPair exactValue, int decimals) {
  const auto scale = static_cast<long double>(rttTables::powerOfTen(decimals));
  const auto centre =
      static_cast<int64_t>(std::llround(static_cast<long double>(exactValue.single) * scale));
  std::vector<long double> values;
  for (int64_t units = centre - 2; units <= centre + 2; ++units) {
    const long double value = static_cast<long double>(units) / scale;
    if (withinHalfUnit(value, exactValue.single, decimals) ||
        withinHalfUnit(value, exactValue.real, decimals)) {
      values.push_back(value);
    }
  }
  return values;
}

}  // namespace

unitRange acceptedTimeouts(exactPair estimate, exactPair deviation, exactPair timeout,
                           int decimals) {
  const long double unit = unitOf(decimals);
  const auto scale = static_cast<long double>(rttTables::powerOfTen(decimals));
  std::vector<valueRange> sums;
  for (const long double e : rightValues(estimate, decimals)) {
    for (const long double d : rightValues(deviation, decimals)) {
      const valueRange eRange = writtenRange(e, decimals);
      const valueRange dRange = writtenRange(d, decimals);
      sums.push_back({eRange.low + 4 * dRange.low, eRange.high + 4 * dRange.high});
    }
  }
  const auto centre =
      static_cast<int64_t>(std::llround(static_cast<long double>(timeout.single) * scale));
  // Far wider than the ranges of right cells: a few units either way.
  constexpr int64_t reach = 50;
  unitRange accepted{0, -1};
  for (int64_t units = centre - reach; units <= centre + reach; ++units) {
    const long double value = static_cast<long double>(units) / scale;
    bool right = withinHalfUnit(value, timeout.single, decimals) ||
                 withinHalfUnit(value, timeout.real, decimals);
    for (const valueRange& sum : sums) {
      right = right || overlaps(sum, writtenRange(value, decimals), unit * unitMargin);
    }
    if (!right) continue;
    if (accepted.lowest > accepted.highest) accepted.lowest = units;
    accepted.highest = units;
  }
  return accepted;
}

tableChecker::tableChecker(settings given)
    : given(std::move(given)),
      exact(timeoutModel::computeTable(this->given.model)),
      real(realTable(this->given)),
      at(phase::beforeStart),
      headerSeen(false),
      mayEnd(false),
      iteration(0),
      numberShift(0),
      decimalComma(false),
      above{},
      afterEndReported(false) {
  exactLines.push_back(timeoutModel::headerLine());
  exactLines.push_back(timeoutModel::startRowLine(exact.rows[0]));
  for (int64_t i = 1; i <= exact.lastRow; ++i) {
    exactLines.push_back(timeoutModel::sampleRowLine(i, exact.rows[static_cast<std::size_t>(i)]));
  }
}

lineVerdict tableChecker::take(std::string_view text, int64_t lineNumber) {
  return given.compare == comparison::exact ? takeExactly(text, lineNumber)
                                            : takeAsWritten(text, lineNumber);
}

// Says once what was read where a table is not in the usual form.
void tableChecker::noteForm(std::string_view text, int64_t lineNumber, lineVerdict& verdict) {
  const rttTables::rowCells row = rttTables::rowCellsOf(text);
  std::vector<std::string> forms;
  if (row.separatedBy == rttTables::separators::commas) {
    forms.emplace_back("the cells are read as separated by commas");
  }
  if (row.separatedBy == rttTables::separators::semicolons) {
    forms.emplace_back("the cells are read as separated by semicolons");
  }
  if (row.decimalComma) forms.emplace_back("a comma in a number is read as its decimal point");
  if (!row.unit.empty()) {
    forms.push_back("the unit " + std::string(row.unit) +
                    " after the numbers is left out; the arithmetic is the same in any unit");
  }
  for (const std::string& form : forms) {
    if (std::find(formsNoted.begin(), formsNoted.end(), form) != formsNoted.end()) continue;
    formsNoted.push_back(form);
    verdict.notes.push_back({lineNumber, form});
  }
}

lineVerdict tableChecker::takeAsWritten(std::string_view text, int64_t lineNumber) {
  const rttTables::rowCells row = rttTables::rowCellsOf(text);
  const cells& found = row.cells;
  decimalComma = row.decimalComma;
  // A blank line, such as an editor leaves at the end, holds nothing to judge.
  if (found.empty() || (found.size() == 1 && found[0].empty())) return {};
  lineVerdict verdict{};
  if (at != phase::ended) noteForm(text, lineNumber, verdict);
  switch (at) {
    case phase::beforeStart:
      if (!headerSeen && rttTables::isHeader(found)) {
        headerSeen = true;
        return verdict;
      }
      return takeFirstLine(found, text, lineNumber, std::move(verdict));
    case phase::rows: return takeSampleRow(found, lineNumber, std::move(verdict));
    case phase::ended: break;
  }
  return takeAfterEnd(lineNumber, std::move(verdict));
}

lineVerdict tableChecker::takeAfterEnd(int64_t lineNumber, lineVerdict verdict) {
  if (iteration >= timeoutModel::mostIterations && given.model.rows == 0) {
    verdict.faults.push_back({lineNumber, "more than " +
                                              std::to_string(timeoutModel::mostIterations) +
                                              " iterations: a table ends at row " +
                                              std::to_string(timeoutModel::mostIterations)});
    verdict.stop = true;
    return verdict;
  }
  if (afterEndReported) return verdict;
  afterEndReported = true;
  std::string why;
  if (given.model.rows > 0) {
    why = "a table of " + std::to_string(given.model.rows) + " rows";
  } else if (above.timeout.written && above.timeout.right) {
    why = "its Timeout " + above.timeout.text + " is not above " + given.thresholdText;
  } else {
    why = "its Timeout is due as " + above.timeout.text + ", not above " + given.thresholdText;
  }
  verdict.faults.push_back({lineNumber, "a row after row " + std::to_string(iteration) +
                                            ", which ends the table: " + why});
  return verdict;
}

// The first line after the header: row 0, row 0 numbered 1, or row 1 with row 0 left out.
lineVerdict tableChecker::takeFirstLine(const cells& found, std::string_view text,
                                        int64_t lineNumber, lineVerdict verdict) {
  if (hasStartForm(found) && iterationOf(found[0]) <= 1) {
    if (found[0] == "1") {
      numberShift = 1;
      verdict.faults.push_back(
          {lineNumber, "rows are numbered from 0: row 0 holds the start values", 0});
    }
    return takeStartRow(found, lineNumber, std::move(verdict));
  }
  const bool rowOne = found.size() == rttTables::cellsPerRow && found[0] == "1" &&
                      rttTables::decimalOf(found[sampleColumn], decimalComma);
  if (rowOne) {
    // A program that prints rows 1 to N: row 1 follows from the start values.
    const timeoutModel::row& start = exact.rows[0];
    const auto startValue = [&](long double value, float single) {
      takenValue taken{false,
                       value,
                       true,
                       true,
                       roundedText(value, tableDecimals),
                       tableDecimals,
                       {{value, value}, {single, single}}};
      return taken;
    };
    above = {};
    above.estimatedRTT = startValue(given.estimate, start.estimatedRTT);
    above.deviation = startValue(given.deviation, start.deviation);
    verdict.notes.push_back({lineNumber,
                             "the table has no row 0: row 1 is checked from the start "
                             "values, EstimatedRTT " +
                                 above.estimatedRTT.text + " and Deviation " +
                                 above.deviation.text});
    at = phase::rows;
    return takeSampleRow(found, lineNumber, std::move(verdict));
  }
  verdict.faults.push_back(
      {lineNumber,
       "expected row 0 of a time-out table, \"0 - EstimatedRTT Deviation - -\", "
       "found " +
           traceCheck::quoted(text) + ": " + startRowProblem(found, decimalComma),
       -1, true});
  verdict.stop = true;
  return verdict;
}

lineVerdict tableChecker::takeStartRow(const cells& found, int64_t lineNumber,
                                       lineVerdict verdict) {
  const timeoutModel::row& start = exact.rows[0];
  const std::string source = "the start value";
  const judgedCell e = judgeCell(
      givenRule(estimateColumn, given.estimate, start.estimatedRTT, source), found[estimateColumn],
      decimalComma, given.coarsestDecimals, lineNumber, verdict.faults);
  const judgedCell d = judgeCell(
      givenRule(deviationColumn, given.deviation, start.deviation, source), found[deviationColumn],
      decimalComma, given.coarsestDecimals, lineNumber, verdict.faults);
  above = {};
  above.estimatedRTT = e.taken;
  above.deviation = d.taken;
  verdict.note = e.clause + " and " + d.clause + " to start with";
  at = phase::rows;
  return verdict;
}

lineVerdict tableChecker::takeSampleRow(const cells& found, int64_t lineNumber,
                                        lineVerdict verdict) {
  const int64_t due = iteration + 1;
  // The row that ends the table ends the rows phase, and row 999 always does; this keeps the
  // exact table's index in bounds whatever comes.
  if (due > timeoutModel::mostIterations) {
    verdict.faults.push_back(
        {lineNumber, "more than " + std::to_string(timeoutModel::mostIterations) + " iterations"});
    verdict.stop = true;
    return verdict;
  }
  const bool complete = found.size() == rttTables::cellsPerRow;
  if (!complete) {
    std::string detail;
    if (found.size() > rttTables::cellsPerRow) {
      detail = ": cell " + std::to_string(rttTables::cellsPerRow + 1) + ", " +
               traceCheck::quoted(found[rttTables::cellsPerRow]) + ", is one too many";
    }
    verdict.faults.push_back({lineNumber, "expected " + std::to_string(rttTables::cellsPerRow) +
                                              " cells, found " + std::to_string(found.size()) +
                                              detail});
  }
  // Rows are matched by their number: a missing row is one fault, and the row after it is
  // judged as the row its number names, from the row above as written. A number that is only
  // a slip (the row's cells are those of the row due) is one fault of its cell.
  const std::optional<int64_t> written = found.empty() ? std::nullopt : iterationOf(found[0]);
  judgedRow asDue = judgeRow(found, due, above, lineNumber);
  if (!written || *written - numberShift != due) {
    const std::string shown = found.empty() ? "nothing"
                              : written     ? std::string(found[0])
                                            : traceCheck::quoted(found[0]);
    asDue.faults.insert(asDue.faults.begin(),
                        {lineNumber,
                         std::string(columnNames[iterationColumn]) + ": expected " +
                             std::to_string(due + numberShift) + ", found " + shown +
                             ": the row after row " + std::to_string(iteration + numberShift),
                         static_cast<int>(iterationColumn)});
  }
  judgedRow chosen = std::move(asDue);
  if (complete && written && *written >= numberShift) {
    const int64_t named = *written - numberShift;
    if (named > due && named <= timeoutModel::mostIterations) {
      // The missing rows are worked from the row above as written, each value as due.
      takenRow from = above;
      for (int64_t missing = due; missing < named; ++missing) {
        from = judgeRow({}, missing, from, lineNumber).taken;
      }
      judgedRow asNamed = judgeRow(found, named, from, lineNumber);
      asNamed.faults.insert(
          asNamed.faults.begin(),
          {lineNumber, named == due + 1 ? "row " + std::to_string(due) + " is missing"
                                        : "rows " + std::to_string(due) + " to " +
                                              std::to_string(named - 1) + " are missing"});
      if (asNamed.faults.size() < chosen.faults.size()) chosen = std::move(asNamed);
    } else if (named < due && chosen.faults.size() > 1) {
      verdict.faults.push_back({lineNumber, "row " + std::to_string(named) + " again: row " +
                                                std::to_string(due) + " is due after row " +
                                                std::to_string(iteration)});
      return verdict;
    }
  }
  // A row's faults in the order of its cells; a row that cannot be read has the one fault.
  if (complete) {
    verdict.faults.insert(verdict.faults.end(), chosen.faults.begin(), chosen.faults.end());
  }
  iteration = chosen.number;
  above = chosen.taken;
  verdict.note = chosen.clauses + chosen.timeout.clause +
                 endNote(chosen.taken.timeout, chosen.timeout.due, chosen.timeout.formulaText,
                         chosen.timeout.dueValue, chosen.exactTimeout, chosen.realTimeout);
  return verdict;
}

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
                 [](const std::vector<valueRange>& r) {
                   return valueRange{r[0].low - r[1].high, r[0].high - r[1].low};
                 },
                 s.taken.value - e0.value,
                 row.difference,
                 realValues.difference,
                 startAgrees && s.taken.agrees,
                 s.taken.text + " - " + e0.text,
                 ""},
                cellAt(differenceColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell e =
      judgeCell({estimateColumn,
                 {&e0, &diff.taken},
                 [g](const std::vector<valueRange>& r) {
                   return valueRange{r[0].low + g * r[1].low, r[0].high + g * r[1].high};
                 },
                 e0.value + g * diff.taken.value,
                 row.estimatedRTT,
                 realValues.estimatedRTT,
                 startAgrees && diff.taken.agrees,
                 e0.text + " + " + given.gainText + " x " + diff.taken.text,
                 ""},
                cellAt(estimateColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell d = judgeCell(
      {deviationColumn,
       {&d0, &diff.taken},
       [h](const std::vector<valueRange>& r) {
         const valueRange size = absoluteRange(r[1]);
         return valueRange{(1 - h) * r[0].low + h * size.low, (1 - h) * r[0].high + h * size.high};
       },
       d0.value + h * (std::fabs(diff.taken.value) - d0.value),
       row.deviation,
       realValues.deviation,
       d0.agrees && diff.taken.agrees,
       d0.text + " + " + given.deviationGainText + " x (" + withoutSign(diff.taken.text) + " - " +
           d0.text + ")",
       ""},
      cellAt(deviationColumn), decimalComma, coarsest, lineNumber, cellFaults);
  const judgedCell t =
      judgeCell({timeoutColumn,
                 {&e.taken, &d.taken},
                 [](const std::vector<valueRange>& r) {
                   return valueRange{r[0].low + 4 * r[1].low, r[0].high + 4 * r[1].high};
                 },
                 e.taken.value + 4.0L * d.taken.value,
                 row.timeout,
                 realValues.timeout,
                 e.taken.agrees && d.taken.agrees,
                 e.taken.text + " + 4 x " + d.taken.text,
                 ""},
                cellAt(timeoutColumn), decimalComma, coarsest, lineNumber, cellFaults);

  return {std::move(cellFaults),
          {s.taken, e.taken, d.taken, diff.taken, t.taken},
          joined({diff.clause, e.clause, d.clause}) + "; ",
          t,
          row.timeout,
          realValues.timeout,
          number};
}

// Where the table stands after a row: it ends by the number of rows, or by its Timeout as
// written when that is right and otherwise by the value due. A Timeout that agrees with
// rtt-table's may also end the table where rtt-table's own arithmetic ends it, as when its
// float prints as the threshold.
std::string tableChecker::endNote(const takenValue& timeout, const std::string& due,
                                  const std::string& formulaText, long double dueValue,
                                  float exactTimeout, double realTimeout) {
  const std::string shown =
      timeout.text == due || timeout.text == formulaText ? "" : "; " + timeout.text + " as written";
  mayEnd = false;
  const auto ends = [&]() {
    at = phase::ended;
    return std::string("the table ends here");
  };
  if (given.model.rows > 0) {
    const std::string place =
        ", row " + std::to_string(iteration) + " of " + std::to_string(given.model.rows) + ": ";
    return shown + place + (iteration >= given.model.rows ? ends() : "one more row");
  }
  const bool floatAbove = exactTimeout > given.model.threshold;
  const long double judged = timeout.written && timeout.right ? timeout.value : dueValue;
  const bool above = judged > given.threshold;
  if (given.compare == comparison::exact) {
    // The table ends where rtt-table's arithmetic ends it, also where its Timeout prints as
    // the threshold.
    const std::string asWritten = above == floatAbove
                                      ? ""
                                      : " as written, but rtt-table's own Timeout " +
                                            timeoutModel::fixedText(exactTimeout, 7) +
                                            (floatAbove ? " is above it" : " is not above it");
    if (iteration < exact.lastRow) {
      return shown + (above ? " > " : ", not above ") + given.thresholdText + asWritten +
             ", one more row";
    }
    return shown + (above ? " > " : ", not above ") + given.thresholdText + asWritten + ": " +
           ends();
  }
  const bool realAbove = static_cast<long double>(realTimeout) > given.threshold;
  const bool exactOtherwise =
      timeout.written && timeout.agrees && (floatAbove != above || realAbove != above);
  if (iteration >= timeoutModel::mostIterations) {
    return shown + (above ? " > " + given.thresholdText : ", not above " + given.thresholdText) +
           ", and a table holds at most " + std::to_string(timeoutModel::mostIterations) +
           " rows: " + ends();
  }
  if (exactOtherwise) {
    mayEnd = true;
    return shown + (above ? " > " + given.thresholdText : ", not above " + given.thresholdText) +
           " as written, but the exact Timeout " +
           (floatAbove != above ? timeoutModel::fixedText(exactTimeout, 7)
                                : doubleText(realTimeout, 7)) +
           (above ? " is not above" : " is above") + " it: the table may end here or go on";
  }
  if (!above) return shown + ", not above " + given.thresholdText + ": " + ends();
  return shown + " > " + given.thresholdText + ", one more row";
}

std::vector<fault> tableChecker::finish(int64_t lines) {
  const int64_t next = lines + 1;
  if (given.compare == comparison::exact && lines < static_cast<int64_t>(exactLines.size()) &&
      at != phase::beforeStart) {
    return {{next, "expected " + traceCheck::quoted(exactLines[static_cast<std::size_t>(lines)]) +
                       ", found the end of the table"}};
  }
  switch (at) {
    case phase::beforeStart:
      return {{next,
               lines == 0   ? "an empty file, not a time-out table"
               : headerSeen ? "the table ends before its row 0"
                            : "only blank lines, not a time-out table",
               -1, true}};
    case phase::rows: {
      if (mayEnd) return {};
      const std::string due = "row " + std::to_string(iteration + 1);
      if (given.model.rows > 0) {
        return {{next, "the table stops at row " + std::to_string(iteration) + "; " + due + " of " +
                           std::to_string(given.model.rows) + " is due"}};
      }
      if (iteration == 0) return {{next, "the table stops at row 0; row 1 is due"}};
      const takenValue& timeout = above.timeout;
      const std::string whose = timeout.written && timeout.right
                                    ? "whose Timeout " + timeout.text + " is above "
                                    : "whose Timeout is due as " + timeout.text + ", above ";
      return {{next, "the table stops at row " + std::to_string(iteration) + ", " + whose +
                         given.thresholdText + "; " + due + " is due"}};
    }
    case phase::ended: break;
  }
  return {};
}

lineVerdict tableChecker::takeExactly(std::string_view text, int64_t lineNumber) {
  const auto index = static_cast<std::size_t>(lineNumber - 1);
  if (index >= exactLines.size()) {
    return {{},
            {{lineNumber, "expected the end of the table, found " + traceCheck::quoted(text) +
                              ": the table ends at row " + std::to_string(exact.lastRow)}},
            true,
            {}};
  }
  const std::string& expected = exactLines[index];
  lineVerdict judged = takeAsWritten(text, lineNumber);
  if (text == expected) return {judged.note, {}, false, {}};
  const std::string reason = exactReason(text, expected, judged, index);
  return {{},
          {{lineNumber, "expected " + traceCheck::quoted(expected) + ", found " +
                            traceCheck::quoted(text) + ": " + reason}},
          true,
          {}};
}

std::string tableChecker::exactReason(std::string_view text, std::string_view expected,
                                      const lineVerdict& judged, std::size_t index) const {
  if (!judged.faults.empty()) return judged.faults.front().message;
  if (text.ends_with('\r') && text.substr(0, text.size() - 1) == expected) {
    return "rtt-table ends its lines with a newline alone, without a CR";
  }
  const cells found = rttTables::cellsOf(text);
  const cells due = rttTables::cellsOf(expected);
  if (found.empty()) return "rtt-table writes no blank line";
  if (index == 0 && found != due) return "rtt-table's header row comes first";
  if (found.size() != due.size())
    return "rtt-table writes " + std::to_string(due.size()) + " cells";
  if (index == 0) return blanksReason;
  // Line 2 is row 0, line 3 row 1, and so on.
  const timeoutModel::row& row = exact.rows[index - 1];
  const std::array<float, rttTables::cellsPerRow> values = {
      0, row.sampleRTT, row.estimatedRTT, row.deviation, row.difference, row.timeout};
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (found[k] == due[k]) continue;
    const std::string name(columnNames[k]);
    const std::optional<decimalCell> written = rttTables::decimalOf(found[k]);
    if (written && k != iterationColumn && written->decimals != tableDecimals) {
      return name + ": rtt-table writes four decimals, " + std::string(due[k]);
    }
    if (written && k != iterationColumn && isTie(*written, values[k])) {
      return name + ": " + std::string(found[k]) + " rounds the tie " +
             timeoutModel::fixedText(values[k], tableDecimals + 1) +
             " away from the even digit; rtt-table's ties go to the even digit, " +
             std::string(due[k]);
    }
    return name + ": rtt-table writes " + std::string(due[k]);
  }
  return blanksReason;
}

}  // namespace tableCheck
