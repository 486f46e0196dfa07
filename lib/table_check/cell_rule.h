// The cell rule of the table check, which its sources share: a cell is right when some
// careful working gives it from what its inputs may have taken, or when it is an exact value to
// its last decimal. table_forms.cpp reads the lines, cell_rule.cpp judges a cell,
// row_formulas.cpp holds the formulas of a row, table_rows.cpp matches the rows and judges the
// end, and accepted_timeouts.cpp asks the check what the quizzes accept. Only the check's own
// sources include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table_cells.h"
#include "table_check.h"

namespace tableCheck {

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

// The ranges are computed in long double: for cells of the decimals a person writes their
// rounding errors stay far below a unit of the last decimal, and this share of a unit keeps a
// value on a bound (a tie, a sum that is exactly a bound) on the right side of it. (The cells
// of a program printing all its digits are met by the precision of its own arithmetic.)
inline constexpr long double unitMargin = 1e-9L;

// rtt-table's cells have four decimals; a cell that cannot be read is due with as many.
inline constexpr int tableDecimals = 4;

// value with decimals, a tie rounded half away from zero as a person rounds it.
std::string roundedText(long double value, int decimals);

// value with decimals as printf prints a double.
std::string doubleText(double value, int decimals);

// One unit of the last of decimals decimals.
long double unitOf(int decimals);

// The values that round or cut to what is written, at decimals.
valueRange writtenRange(long double value, int decimals);

bool withinHalfUnit(long double written, long double exactValue, int decimals);

// A formula over ranges: the range of its value when each input lies anywhere in its range and
// each step a person writes down on the way is rounded or cut to the cell's decimals.
using rangeFormula = std::function<valueRange(const std::vector<valueRange>&, int decimals)>;

// The values a person may write for a step whose exact value lies in range: any of them, or
// an end rounded or cut to decimals.
valueRange writtenStep(const valueRange& range, int decimals);

// What a cell is judged against.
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
  std::string hint;          // the rule in words, without a value: "Timeout is ..."
};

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

// Judges a cell by the rule; a wrong cell's fault is added to faults.
judgedCell judgeCell(const cellRule& rule, std::string_view cell, bool decimalComma, int coarsest,
                     int64_t line, std::vector<fault>& faults);

// A given value (a sample, a start value) as a cell with no inputs.
cellRule givenRule(column place, long double given, float exactValue, std::string source);

}  // namespace tableCheck
