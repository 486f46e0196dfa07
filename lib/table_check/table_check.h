// The check of a time-out table, line by line: each row judged from the row above as written,
// so that one slip is counted once, with the arithmetic of every cell. The lines come from
// the caller, which prints them with their notes and reports the faults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timeout_model.h"

namespace tableCheck {

// How lines are compared with the exact table.
enum class comparison {
  asWritten,  // cells between any blanks, any decimals, a tie rounded either way
  exact       // each line byte for byte as rtt-table writes it
};

// What a table is checked against.
struct settings {
  timeoutModel::parameters model;
  // The gains and the threshold as the notes show them ("0.125", "4.0") and as the arithmetic
  // of cells as written uses them.
  std::string gainText;
  std::string deviationGainText;
  std::string thresholdText;
  long double gain;
  long double deviationGain;
  long double threshold;
  comparison compare;
};

// A fault of the table: its line, the message after "TABLE:LINE: ", and the wrong cell.
struct fault {
  int64_t line;
  std::string message;
  int cell = -1;  // the wrong cell's place in its row, from 0; -1 for a fault of the line
};

// What a line gets.
struct lineVerdict {
  std::string note;           // the arithmetic after the line, or empty for none
  std::vector<fault> faults;  // in the order of the cells
  bool stop;                  // the check ends here: no later line is read
};

// Where a check stands between two lines.
enum class phase { beforeStart, rows, ended };

// One cell as the rows below it take it: as written, or the value due where it could not be
// read.
struct takenValue {
  long double value;
  int decimals;
  bool agrees;       // within half a unit of its last decimal of the exact table's value
  std::string text;  // as written, or the value due with its decimals
};

struct takenRow {
  takenValue sampleRTT;
  takenValue estimatedRTT;
  takenValue deviation;
  takenValue difference;
  takenValue timeout;
};

class tableChecker {
 public:
  explicit tableChecker(settings given);

  // Judges the next line, text without its newline (a CR before it kept), lineNumber from 1.
  lineVerdict take(std::string_view text, int64_t lineNumber);

  // Judges the end of the table after lines lines: a table that stops before its last row.
  std::vector<fault> finish(int64_t lines);

  // The exact table as rtt-table writes it for these parameters.
  const timeoutModel::table& exactTable() const { return exact; }

 private:
  lineVerdict takeAsWritten(std::string_view text, int64_t lineNumber);
  lineVerdict takeExactly(std::string_view text, int64_t lineNumber);
  lineVerdict takeStartRow(const std::vector<std::string_view>& found, std::string_view text,
                           int64_t lineNumber);
  lineVerdict takeSampleRow(const std::vector<std::string_view>& found, int64_t lineNumber);
  std::string endNote(const takenValue& timeout, const std::string& due,
                      const std::string& formulaText);
  std::string exactReason(std::string_view text, std::string_view expected,
                          const lineVerdict& judged, std::size_t index) const;

  settings given;
  timeoutModel::table exact;
  std::vector<std::string> exactLines;  // the header, row 0 and the rows, without newlines
  phase at;
  bool headerSeen;
  int64_t iteration;   // the last row taken
  int64_t lastNumber;  // its iteration number as written
  takenRow above;      // the last row taken
  bool afterEndReported;
};

}  // namespace tableCheck
