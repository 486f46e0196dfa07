// The check of a time-out table, line by line, as a careful teacher marks it: each cell is
// right when some careful way of working gives it from the cells it depends on as written (or
// from their values due), or when it is the exact value to its last decimal; rows are matched
// by their number, so that one slip, a missing or a repeated row is counted once. The lines
// come from the caller, which prints them with their notes and reports the faults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timeout_model.h"

namespace tableCheck {

// How lines are compared with the exact table.
enum class comparison {
  asWritten,  // cells as a person writes them, any decimals, each careful way of working
  exact       // each line byte for byte as rtt-table writes it
};

// The coarsest precision a cell is judged at by default: a cell written with fewer decimals is
// read with two ("4" as 4.00).
inline constexpr int defaultCoarsestDecimals = 2;

// What a table is checked against.
struct settings {
  timeoutModel::parameters model;
  // The gains and the threshold as the notes show them ("0.125", "4.0") and their values as
  // the arithmetic of cells as written uses them.
  std::string gainText;
  std::string deviationGainText;
  std::string thresholdText;
  long double gain;
  long double deviationGain;
  long double threshold;
  // The start values and samples as given, for the real-number table (in double).
  long double estimate;
  long double deviation;
  std::vector<long double> samples;
  comparison compare;
  int coarsestDecimals = defaultCoarsestDecimals;
};

// A fault of the table: its line, the message after "TABLE:LINE: ", and the wrong cell.
struct fault {
  int64_t line;
  std::string message;
  int cell = -1;         // the wrong cell's place in its row, from 0; -1 for a fault of the line
  bool trouble = false;  // the input is no time-out table at all
  std::string hint{};    // the message without the value due, where it names one
};

// The words that tell of the fault at level hints: its hint, or its message where that names
// no value due.
inline const std::string& hintOf(const fault& found) {
  return found.hint.empty() ? found.message : found.hint;
}

// What a line gets.
struct lineVerdict {
  std::string note;           // the arithmetic after the line, or empty for none
  std::vector<fault> faults;  // in the order of the cells
  bool stop = false;          // the check ends here: no later line is read
  std::vector<fault> notes;   // what was read where it is not the usual form; not faults
};

// Where a check stands between two lines.
enum class phase { beforeStart, rows, ended };

// A range of values, each end included.
struct valueRange {
  long double low;
  long double high;
};

// One cell as the cells computed from it take it.
struct takenValue {
  bool written;       // a number was written in the cell
  long double value;  // as written, or the value due
  bool agrees;        // within half a unit of its last decimal of an exact value of its row
  bool right;         // the cell is right
  std::string text;   // as written, or the value due
  int decimals;       // the decimals it is read at
  std::vector<valueRange> ranges;  // the values a careful working may have taken for it
};

struct takenRow {
  takenValue sampleRTT;
  takenValue estimatedRTT;
  takenValue deviation;
  takenValue difference;
  takenValue timeout;
};

// One row's values in real numbers (double), as a program in double computes them.
struct realRow {
  double sampleRTT;
  double estimatedRTT;
  double deviation;
  double difference;
  double timeout;
};

// The table of the settings in real numbers, rows 0 to 999, as a program in double computes it.
std::vector<realRow> realTable(const settings& given);

// Units of a decimal: from lowest to highest.
struct unitRange {
  int64_t lowest;
  int64_t highest;
};

// The Timeouts with four decimals that the check takes in each row of the exact table of given,
// from row 1, in units of the fourth decimal: the rows above as rtt-table writes them, and the
// row's EstimatedRTT and Deviation as rtt-table writes them or, where the real-number value is
// a tie, rounded the other way; rtt-table's own Timeout always. The quizzes accept the same.
std::vector<unitRange> acceptedTimeouts(const settings& given);

struct judgedRow;

class tableChecker {
 public:
  explicit tableChecker(settings given);

  // Judges the next line, text without its newline (a CR before it kept), lineNumber from 1.
  lineVerdict take(std::string_view text, int64_t lineNumber);

  // Judges the end of the table after lines lines: a table that stops before its last row.
  std::vector<fault> finish(int64_t lines);

  // The exact table as rtt-table writes it for these parameters.
  const timeoutModel::table& exactTable() const { return exact; }

  // The last row taken, 0 before the rows.
  int64_t rowsTaken() const { return iteration; }

  // The rows as the check read them, for a plot of the table as written: row 0 (the start
  // values where the table has no row 0), then row 1, 2, ... in the order of their numbers, as
  // long as each has every cell written as a number.
  const std::vector<takenRow>& readRows() const { return rowsRead; }

 private:
  lineVerdict takeAsWritten(std::string_view text, int64_t lineNumber);
  lineVerdict takeExactly(std::string_view text, int64_t lineNumber);
  lineVerdict takeFirstLine(const std::vector<std::string_view>& found, std::string_view text,
                            int64_t lineNumber, lineVerdict verdict);
  lineVerdict takeStartRow(const std::vector<std::string_view>& found, int64_t lineNumber,
                           lineVerdict verdict);
  lineVerdict takeSampleRow(const std::vector<std::string_view>& found, int64_t lineNumber,
                            lineVerdict verdict);
  judgedRow judgeRow(const std::vector<std::string_view>& found, int64_t number,
                     const takenRow& from, int64_t lineNumber) const;
  lineVerdict takeAfterEnd(int64_t lineNumber, lineVerdict verdict);
  lineVerdict takeHeader(int64_t lineNumber, lineVerdict verdict);
  void noteForm(std::string_view text, int64_t lineNumber, lineVerdict& verdict);
  std::string endNote(const takenValue& timeout, const std::string& due,
                      const std::string& formulaText, long double dueValue, float exactTimeout,
                      double realTimeout);
  void keepRead(const takenRow& row, int64_t number);
  std::string decidingText(const std::string& text, long double value) const;
  std::string exactReason(std::string_view text, std::string_view expected,
                          const lineVerdict& judged, std::size_t index) const;

  settings given;
  timeoutModel::table exact;
  std::vector<realRow> real;            // the table in double, rows 0 to 999
  std::vector<std::string> exactLines;  // the header, row 0 and the rows, without newlines
  phase at;
  bool headerSeen;
  bool mayEnd;          // the row taken last may end the table, or another may follow
  int64_t iteration;    // the last row taken
  int64_t numberShift;  // 1 for a table whose rows are numbered from 1
  bool decimalComma;    // the cells of the line under way
  takenRow above;       // the last row taken
  bool afterEndReported;
  bool everyTimeoutWrong;                   // no row so far has its Timeout right
  std::string endingTimeout;                // the last row's Timeout as the end is judged by it
  int64_t notesFrom;                        // the line where notes after the rows begin, or 0
  std::optional<fault> differsBeforeStart;  // --exact: the first line that differs, before row 0
  std::vector<std::string> formsNoted;
  std::vector<takenRow> rowsRead;
  bool rowsReadWhole;  // every row so far went into rowsRead
};

}  // namespace tableCheck
