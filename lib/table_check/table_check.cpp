#include "table_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

// The formula from cells as written is computed in long double: a cell as written has at most
// 15 digits, so its rounding errors stay far below a unit of the last decimal; this margin
// keeps a value exactly one unit away on the right side of the bound.
constexpr long double unitMargin = 1e-6L;

// The value due in a cell: the exact table's value while the cells it depends on agree with
// the exact table, else the formula's value from those cells as written.
struct dueValue {
  float exactValue;
  long double formula;
  bool fromExact;
};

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

long double dueNumber(const dueValue& due) {
  return due.fromExact ? static_cast<long double>(due.exactValue) : due.formula;
}

// The written cell minus the exact value, in units of the cell's last decimal. Exact: the
// float times a power of ten up to 10^12 needs at most 24 + 28 bits, and the written digits
// stay below 10^15, so both are exact doubles and so is their difference where it is small.
double unitsFromExact(const decimalCell& cell, float exactValue) {
  const double scaled =
      static_cast<double>(exactValue) * static_cast<double>(rttTables::powerOfTen(cell.decimals));
  const double written = static_cast<double>(cell.digits) * (cell.negative ? -1.0 : 1.0);
  return written - scaled;
}

bool withinHalfUnit(const decimalCell& cell, float exactValue) {
  return std::fabs(unitsFromExact(cell, exactValue)) <= 0.5;
}

// A value written half a unit from the exact one: a tie, which rtt-table rounds to even.
bool isTie(const decimalCell& cell, float exactValue) {
  return std::fabs(unitsFromExact(cell, exactValue)) == 0.5;
}

bool withinOneUnit(const decimalCell& cell, long double formula) {
  const long double unit = 1.0L / static_cast<long double>(rttTables::powerOfTen(cell.decimals));
  return std::fabs(rttTables::valueOf(cell) - formula) <= unit * (1.0L + unitMargin);
}

std::string withoutSign(std::string text) {
  if (text.starts_with('-')) text.erase(0, 1);
  return text;
}

// A judged cell: what the rows below take from it, and its arithmetic.
struct judgedCell {
  takenValue taken;
  std::string due;      // the value due, with the cell's decimals
  std::string formula;  // the formula's value from the cells as written, with those decimals
  std::string clause;   // "EstimatedRTT = 4.0000 + 0.125 x -3.0000 = 3.6250"
};

// Judges a cell against its value due: right when within half a unit of the exact value or
// within one unit of the formula from the cells as written. working is the arithmetic before
// " = due"; nothing when the value is given rather than computed.
judgedCell judgeCell(column place, std::string_view cell, const dueValue& due,
                     const std::string& working, const std::string& source, int64_t line,
                     std::vector<fault>& faults) {
  const std::string name(columnNames[place]);
  const std::optional<decimalCell> written = rttTables::decimalOf(cell);
  const int decimals = written ? written->decimals : tableDecimals;
  const std::string formulaText = roundedText(due.formula, decimals);
  const std::string exactText = timeoutModel::fixedText(due.exactValue, decimals);
  judgedCell judged{{}, due.fromExact ? exactText : formulaText, formulaText, {}};
  // The cells as written give formulaText; rtt-table, from its unrounded values, may give
  // another last digit, and that is the value due while the cells agree with its table.
  judged.clause = name + " = " + (working.empty() ? "" : working + " = ") + formulaText;
  if (due.fromExact && exactText != formulaText) judged.clause += " (rtt-table: " + exactText + ")";
  const std::string why = source.empty() ? judged.clause : source;
  if (!written) {
    faults.push_back({line,
                      name + ": expected " + judged.due + ", found " + traceCheck::quoted(cell) +
                          ", not a number: " + why,
                      static_cast<int>(place)});
    judged.taken = {dueNumber(due), decimals, due.fromExact, judged.due};
    return judged;
  }
  const bool agrees = withinHalfUnit(*written, due.exactValue);
  if (!agrees && !withinOneUnit(*written, due.formula)) {
    faults.push_back(
        {line, name + ": expected " + judged.due + ", found " + std::string(cell) + ": " + why,
         static_cast<int>(place)});
  }
  judged.taken = {rttTables::valueOf(*written), decimals, agrees, std::string(cell)};
  return judged;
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

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

}  // namespace

tableChecker::tableChecker(settings given)
    : given(std::move(given)),
      exact(timeoutModel::computeTable(this->given.model)),
      at(phase::beforeStart),
      headerSeen(false),
      iteration(0),
      lastNumber(0),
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

lineVerdict tableChecker::takeAsWritten(std::string_view text, int64_t lineNumber) {
  const cells found = rttTables::cellsOf(text);
  // A blank line, such as an editor leaves at the end, holds nothing to judge.
  if (found.empty()) return {};
  switch (at) {
    case phase::beforeStart:
      if (!headerSeen && rttTables::isHeader(found)) {
        headerSeen = true;
        return {};
      }
      return takeStartRow(found, text, lineNumber);
    case phase::rows: return takeSampleRow(found, lineNumber);
    case phase::ended: break;
  }
  if (iteration >= timeoutModel::mostIterations && given.model.rows == 0) {
    return {{},
            {{lineNumber, "more than " + std::to_string(timeoutModel::mostIterations) +
                              " iterations: a table ends at row " +
                              std::to_string(timeoutModel::mostIterations)}},
            true};
  }
  if (afterEndReported) return {};
  afterEndReported = true;
  const std::string why =
      given.model.rows > 0
          ? "a table of " + std::to_string(given.model.rows) + " rows"
          : "its Timeout " + above.timeout.text + " is not above " + given.thresholdText;
  return {{},
          {{lineNumber,
            "a row after row " + std::to_string(iteration) + ", which ends the table: " + why}},
          false};
}

lineVerdict tableChecker::takeStartRow(const cells& found, std::string_view text,
                                       int64_t lineNumber) {
  if (!rttTables::isStartRow(found)) {
    return {{},
            {{lineNumber,
              "expected row 0 of a time-out table, \"0 - EstimatedRTT Deviation - -\", "
              "found " +
                  traceCheck::quoted(text)}},
            true};
  }
  lineVerdict verdict{};
  const timeoutModel::row& start = exact.rows[0];
  const dueValue estimate{start.estimatedRTT, start.estimatedRTT, true};
  const dueValue deviation{start.deviation, start.deviation, true};
  const std::string source = "the start value";
  const judgedCell e = judgeCell(estimateColumn, found[estimateColumn], estimate, "", source,
                                 lineNumber, verdict.faults);
  const judgedCell d = judgeCell(deviationColumn, found[deviationColumn], deviation, "", source,
                                 lineNumber, verdict.faults);
  above = {};
  above.estimatedRTT = e.taken;
  above.deviation = d.taken;
  verdict.note = e.clause + " and " + d.clause + " to start with";
  at = phase::rows;
  return verdict;
}

lineVerdict tableChecker::takeSampleRow(const cells& found, int64_t lineNumber) {
  // The row that ends the table ends the rows phase, and row 999 always does; this keeps the
  // exact table's index in bounds whatever comes.
  if (iteration >= timeoutModel::mostIterations) {
    return {
        {},
        {{lineNumber, "more than " + std::to_string(timeoutModel::mostIterations) + " iterations"}},
        true};
  }
  ++iteration;
  lineVerdict verdict{};
  const bool complete = found.size() == rttTables::cellsPerRow;
  if (!complete) {
    verdict.faults.push_back({lineNumber, "expected " + std::to_string(rttTables::cellsPerRow) +
                                              " cells, found " + std::to_string(found.size())});
  }
  // A row that cannot be read is judged as if each cell held "-": every value is due, and the
  // rows below start from the values due.
  const auto cellAt = [&](column place) {
    return complete ? found[place] : std::string_view(rttTables::emptyCell);
  };
  std::vector<fault> cellFaults;
  // The number due is the row's place; the one after the number above as written is right
  // too, so that a row number written wrong, or a number left out, is one fault.
  const std::optional<int64_t> number = complete ? iterationOf(found[iterationColumn]) : iteration;
  if (number != iteration && number != lastNumber + 1) {
    const std::string shown =
        number ? std::string(found[iterationColumn]) : traceCheck::quoted(found[iterationColumn]);
    cellFaults.push_back({lineNumber,
                          std::string(columnNames[iterationColumn]) + ": expected " +
                              std::to_string(iteration) + ", found " + shown +
                              ": the row after row " + std::to_string(iteration - 1),
                          static_cast<int>(iterationColumn)});
  }
  lastNumber = number.value_or(iteration);

  const timeoutModel::row& row = exact.rows[static_cast<std::size_t>(iteration)];
  const takenValue& e0 = above.estimatedRTT;
  const takenValue& d0 = above.deviation;
  const judgedCell s =
      judgeCell(sampleColumn, cellAt(sampleColumn),
                {row.sampleRTT, static_cast<long double>(row.sampleRTT), true}, "",
                "the sample of row " + std::to_string(iteration), lineNumber, cellFaults);

  const bool differenceFromExact = e0.agrees && s.taken.agrees;
  const long double difference = s.taken.value - e0.value;
  const judgedCell diff = judgeCell(differenceColumn, cellAt(differenceColumn),
                                    {row.difference, difference, differenceFromExact},
                                    s.taken.text + " - " + e0.text, "", lineNumber, cellFaults);
  const judgedCell e =
      judgeCell(estimateColumn, cellAt(estimateColumn),
                {row.estimatedRTT, e0.value + given.gain * difference, differenceFromExact},
                e0.text + " + " + given.gainText + " x " + diff.due, "", lineNumber, cellFaults);
  const judgedCell d =
      judgeCell(deviationColumn, cellAt(deviationColumn),
                {row.deviation, d0.value + given.deviationGain * (std::fabs(difference) - d0.value),
                 differenceFromExact && d0.agrees},
                d0.text + " + " + given.deviationGainText + " x (" + withoutSign(diff.due) + " - " +
                    d0.text + ")",
                "", lineNumber, cellFaults);
  const judgedCell t = judgeCell(
      timeoutColumn, cellAt(timeoutColumn),
      {row.timeout, e.taken.value + 4.0L * d.taken.value, e.taken.agrees && d.taken.agrees},
      e.taken.text + " + 4 x " + d.taken.text, "", lineNumber, cellFaults);

  // A row's faults in the order of its cells; a row that cannot be read has the one fault.
  if (complete) verdict.faults = std::move(cellFaults);
  above = {s.taken, e.taken, d.taken, diff.taken, t.taken};
  verdict.note =
      joined({diff.clause, e.clause, d.clause, t.clause + endNote(t.taken, t.due, t.formula)});
  return verdict;
}

std::string tableChecker::endNote(const takenValue& timeout, const std::string& due,
                                  const std::string& formulaText) {
  const std::string shown =
      timeout.text == due || timeout.text == formulaText ? "" : "; " + timeout.text + " as written";
  const auto ends = [&]() {
    at = phase::ended;
    return std::string("the table ends here");
  };
  if (given.model.rows > 0) {
    const std::string place =
        ", row " + std::to_string(iteration) + " of " + std::to_string(given.model.rows) + ": ";
    return shown + place + (iteration >= given.model.rows ? ends() : "one more row");
  }
  if (!(timeout.value > given.threshold)) {
    return shown + ", not above " + given.thresholdText + ": " + ends();
  }
  const std::string relation = shown + " > " + given.thresholdText;
  if (iteration < timeoutModel::mostIterations) return relation + ", one more row";
  return relation + ", but a table holds at most " + std::to_string(timeoutModel::mostIterations) +
         " rows: " + ends();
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
      return {{next, lines == 0   ? "an empty file, not a time-out table"
                     : headerSeen ? "the table ends before its row 0"
                                  : "only blank lines, not a time-out table"}};
    case phase::rows: {
      const std::string due = "row " + std::to_string(iteration + 1);
      if (given.model.rows > 0) {
        return {{next, "the table stops at row " + std::to_string(iteration) + "; " + due + " of " +
                           std::to_string(given.model.rows) + " is due"}};
      }
      if (iteration == 0) return {{next, "the table stops at row 0; row 1 is due"}};
      return {{next, "the table stops at row " + std::to_string(iteration) + ", whose Timeout " +
                         above.timeout.text + " is above " + given.thresholdText + "; " + due +
                         " is due"}};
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
            true};
  }
  const std::string& expected = exactLines[index];
  lineVerdict judged = takeAsWritten(text, lineNumber);
  if (text == expected) return judged;
  const std::string reason = exactReason(text, expected, judged, index);
  return {{},
          {{lineNumber, "expected " + traceCheck::quoted(expected) + ", found " +
                            traceCheck::quoted(text) + ": " + reason}},
          true};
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
