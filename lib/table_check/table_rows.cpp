// The rows of a table and its end: row 0 or its form, the rows matched by their number (a row
// numbered wrong, missing or repeated is one fault), and where the table ends, by its number of
// rows or by the first Timeout not above the threshold.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cell_rule.h"
#include "line_text.h"

namespace tableCheck {
namespace {

// An iteration number has at most four digits: rows go up to 999.
constexpr std::size_t longestIteration = 4;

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
        !rttTables::tableCellOf(found[k], decimalComma)) {
      return shown + ": " + rttTables::whyNotACell(found[k], decimalComma);
    }
  }
  return "it is not row 0";
}

}  // namespace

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
      afterEndReported(false),
      everyTimeoutWrong(true),
      notesFrom(0),
      rowsReadWhole(true) {
  exactLines.push_back(timeoutModel::headerLine());
  exactLines.push_back(timeoutModel::startRowLine(exact.rows[0]));
  for (int64_t i = 1; i <= exact.lastRow; ++i) {
    exactLines.push_back(timeoutModel::sampleRowLine(i, exact.rows[static_cast<std::size_t>(i)]));
  }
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
  if (given.model.rows == 0 && everyTimeoutWrong) {
    // The table goes on by its own Timeouts, which are wrong in every row and so reported.
    verdict.notes.push_back({lineNumber, "the rows after row " + std::to_string(iteration) +
                                             " follow from Timeouts that are wrong in every "
                                             "row: the same mistake, not another"});
    return verdict;
  }
  const std::string why =
      given.model.rows > 0
          ? "a table of " + std::to_string(given.model.rows) + " rows"
          : "its Timeout " + endingTimeout + " is not above " + given.thresholdText;
  const std::string place =
      "a row after row " + std::to_string(iteration) + ", which ends the table: ";
  verdict.faults.push_back(
      {lineNumber, place + why, -1, false,
       given.model.rows > 0 ? "" : place + "its Timeout is not above " + given.thresholdText});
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
                      rttTables::tableCellOf(found[sampleColumn], decimalComma);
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
    rowsRead = {above};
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
  rowsRead.clear();
  keepRead(above, 0);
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
  everyTimeoutWrong = everyTimeoutWrong && !chosen.taken.timeout.right;
  keepRead(chosen.taken, chosen.number);
  verdict.note = chosen.clauses + chosen.timeout.clause +
                 endNote(chosen.taken.timeout, chosen.timeout.due, chosen.timeout.formulaText,
                         chosen.timeout.dueValue, chosen.exactTimeout, chosen.realTimeout);
  return verdict;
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
  const bool asWritten = timeout.written && timeout.right;
  const long double judged = asWritten ? timeout.value : dueValue;
  endingTimeout = decidingText(asWritten ? timeout.text : due, judged);
  if (!asWritten) {
    endingTimeout = "is due as " + endingTimeout +
                    (timeout.written ? " (written " + timeout.text + ")" : "") + ", which";
  }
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

// Keeps a row read for the plot while the rows so far are whole: the next by number, every
// cell of it a number as written.
void tableChecker::keepRead(const takenRow& row, int64_t number) {
  const bool written = number == 0 ? row.estimatedRTT.written && row.deviation.written
                                   : row.sampleRTT.written && row.estimatedRTT.written &&
                                         row.deviation.written && row.difference.written &&
                                         row.timeout.written;
  rowsReadWhole = rowsReadWhole && written && number == static_cast<int64_t>(rowsRead.size());
  if (rowsReadWhole) rowsRead.push_back(row);
}

// The Timeout that decides where the table ends, as the notes and messages name it: with the
// digits that show on which side of the threshold it lies (4.0000024, not 4.0000, above 4.0).
std::string tableChecker::decidingText(const std::string& text, long double value) const {
  const std::optional<decimalCell> cell = rttTables::tableCellOf(text, decimalComma);
  const bool shownAbove = cell && rttTables::valueOf(*cell) > given.threshold;
  const bool above = value > given.threshold;
  return shownAbove == above ? text : doubleText(static_cast<double>(value), 7);
}

std::vector<fault> tableChecker::finish(int64_t lines) {
  const int64_t next = notesFrom > 0 ? notesFrom : lines + 1;
  if (given.compare == comparison::exact && lines < static_cast<int64_t>(exactLines.size()) &&
      at != phase::beforeStart) {
    return {{next,
             "expected " + traceCheck::quoted(exactLines[static_cast<std::size_t>(lines)]) +
                 ", found the end of the table",
             -1, false, "the table ends before rtt-table's does"}};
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
      // A table that stops by its own Timeouts, wrong in every row: the same mistake.
      if (everyTimeoutWrong) return {};
      const std::string stops =
          "the table stops at row " + std::to_string(iteration) + ", whose Timeout ";
      return {{next,
               stops + endingTimeout + " is above " + given.thresholdText + "; " + due + " is due",
               -1, false, stops + "is above " + given.thresholdText + "; " + due + " is due"}};
    }
    case phase::ended: break;
  }
  return {};
}

}  // namespace tableCheck
