#include "rtt_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "command_line.h"
#include "line_form.h"
#include "line_reader.h"
#include "table_cells.h"
#include "text_file.h"

namespace rttTables {
namespace {

// The reader is large (its buffer), so it lives here once rather than on the stack.
lines::lineReader input{};

// The words of the header row, as rtt-table writes it between its tabs and blanks.
constexpr std::array<std::string_view, 7> headerWords = {
    "Iteration", "#", "SampleRTT", "EstimatedRTT", "Deviation", "Difference", "Timeout"};
constexpr std::size_t columns = cellsPerRow;
constexpr std::size_t decimals = 4;
constexpr int64_t unit = 10000;  // ten-thousandths in one
// Digits before the point: enough for any table, few enough that no sum or product of the
// plot's arithmetic overflows.
constexpr std::size_t longestWhole = 9;
constexpr std::size_t longestIteration = 4;

using words = std::vector<std::string_view>;

[[noreturn]] void refuse(const std::string& message) {
  commandLine::failAt(input.name, input.lineNumber, message);
}

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

int64_t digitsValue(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// The table's lines are read in the forms rtt-explain reads (table_cells.h): its cells as a
// person or a spreadsheet writes them, with decimal commas where the row has them.
bool decimalComma = false;

// "-3.0000", "6.8750": a number of the table's cells with four decimals and at most
// longestWhole digits before the point.
std::optional<tableValue> valueOf(std::string_view text) {
  const std::optional<decimalCell> cell = decimalOf(text, decimalComma);
  if (!cell || cell->whole > longestWhole || cell->decimals != static_cast<int>(decimals)) {
    return std::nullopt;
  }
  return tableValue{std::string(text), cell->negative ? -cell->digits : cell->digits};
}

tableValue takeValue(std::string_view word, std::string_view column) {
  std::optional<tableValue> value = valueOf(word);
  if (!value) {
    refuse(std::string(column) + " \"" + std::string(word) +
           "\" is not a number with four decimals");
  }
  return *value;
}

void takeHeader(const words& found) {
  if (found.size() != headerWords.size() ||
      !std::equal(found.begin(), found.end(), headerWords.begin())) {
    refuse("expected the header row of a time-out table");
  }
}

// 1 for a table whose rows are numbered from 1.
int64_t numberShift = 0;

int64_t takeIteration(const words& found, int64_t expected) {
  if (found.size() != columns) {
    refuse("expected " + std::to_string(columns) + " columns, found " +
           std::to_string(found.size()));
  }
  if (!allDigits(found[0]) || found[0].size() > longestIteration ||
      digitsValue(found[0]) != expected + numberShift) {
    refuse("expected iteration " + std::to_string(expected + numberShift) + ", found \"" +
           std::string(found[0]) + "\"");
  }
  return expected;
}

// "0  -  4.0000  0.5000  -  -"
tableRow takeStartRow(const words& found) {
  tableRow row{};
  row.iteration = takeIteration(found, 0);
  const auto empty = [](std::string_view cell) { return cell == emptyCell || cell.empty(); };
  if (!empty(found[1]) || !empty(found[4]) || !empty(found[5])) {
    refuse("row 0 holds only EstimatedRTT and Deviation");
  }
  row.estimatedRTT = takeValue(found[2], headerWords[3]);
  row.deviation = takeValue(found[3], headerWords[4]);
  return row;
}

tableRow takeSampleRow(const words& found, int64_t iteration) {
  tableRow row{};
  row.iteration = takeIteration(found, iteration);
  row.sampleRTT = takeValue(found[1], headerWords[2]);
  row.estimatedRTT = takeValue(found[2], headerWords[3]);
  row.deviation = takeValue(found[3], headerWords[4]);
  row.difference = takeValue(found[4], headerWords[5]);
  row.timeout = takeValue(found[5], headerWords[6]);
  return row;
}

// a / b to the nearest integer, halves away from zero; b is not 0.
int64_t roundedQuotient(int64_t a, int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const uint64_t magnitudeA = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  const uint64_t magnitudeB = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  const auto quotient = static_cast<int64_t>((magnitudeA + magnitudeB / 2) / magnitudeB);
  return negative ? -quotient : quotient;
}

// Ten-thousandths as the shortest decimal: 1250 is "0.125", 2500 "0.25", 10000 "1".
std::string shortDecimal(int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  const int64_t magnitude = negative ? -tenThousandths : tenThousandths;
  std::string text = std::to_string(magnitude / unit);
  std::string fraction = std::to_string(unit + magnitude % unit).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += "." + fraction;
  return (negative ? "-" : "") + text;
}

// EstimatedRTT += gain * Difference, so row 1 tells the gain: its step over its Difference.
tableValue gainOf(const std::vector<tableRow>& rows, int64_t rowOneLine) {
  const int64_t step = rows[1].estimatedRTT.tenThousandths - rows[0].estimatedRTT.tenThousandths;
  const int64_t difference = rows[1].difference.tenThousandths;
  if (difference == 0) {
    commandLine::failAt(input.name, rowOneLine, "row 1 has a Difference of 0, which tells no gain");
  }
  const int64_t gain = roundedQuotient(step * unit, difference);
  return tableValue{shortDecimal(gain), gain};
}

// Says once what was read where the table is not in rtt-table's form.
void noteForm(const rowCells& row, std::vector<std::string>& noted) {
  std::vector<std::string> forms;
  if (row.separatedBy == separators::commas) forms.emplace_back("cells separated by commas");
  if (row.separatedBy == separators::semicolons) {
    forms.emplace_back("cells separated by semicolons");
  }
  if (row.decimalComma) forms.emplace_back("a comma in a number is read as its decimal point");
  if (row.quoted) forms.emplace_back("the double quotes around the cells are left out");
  if (row.plusSigns) forms.emplace_back("a plus sign before a number is left out");
  if (!row.unit.empty()) forms.push_back("the unit " + std::string(row.unit) + " is left out");
  for (const std::string& form : forms) {
    if (std::find(noted.begin(), noted.end(), form) != noted.end()) continue;
    noted.push_back(form);
    commandLine::reportAt(input.name, input.lineNumber, "note: " + form);
  }
}

// A line of words: a header, a title above it or a note after the rows.
bool isWords(const words& found) {
  const std::string_view first = found.front();
  return !first.empty() &&
         (first.front() == '#' ||
          (first.size() >= 2 && std::isalpha(static_cast<unsigned char>(first[0])) != 0 &&
           std::isalpha(static_cast<unsigned char>(first[1])) != 0));
}

}  // namespace

rttTable readTable(const std::string& path) {
  lines::openInput(input, path);
  lines::refuseNonText(input);
  // Named as messages name it: "standard input" for -.
  rttTable table{input.name, {}, {}};
  lines::line next{};
  bool headerSeen = false;
  int64_t firstWordsLine = 0;
  int64_t rowOneLine = 0;
  numberShift = 0;
  std::vector<std::string> noted;
  bool notes = false;
  while (lines::nextLine(input, next)) {
    std::string_view text = next.text;
    if (input.lineNumber == 1 && text.starts_with(lines::byteOrderMark)) {
      text = lines::withoutByteOrderMark(text);
      commandLine::reportAt(input.name, 1,
                            "note: the file begins with a UTF-8 byte-order mark, EF BB BF, read "
                            "as not there");
    }
    const rowCells row = rowCellsOf(text);
    const words& found = row.cells;
    decimalComma = row.decimalComma;
    // A blank line, such as an editor leaves at the end, holds nothing to draw.
    if (found.empty() || (found.size() == 1 && found[0].empty()) || notes) continue;
    if (isWords(found)) {
      // A header and a title above it; after the rows, notes.
      if (!table.rows.empty()) {
        notes = true;
        continue;
      }
      headerSeen = headerSeen || found.size() == columns ||
                   std::equal(found.begin(), found.end(), headerWords.begin(), headerWords.end());
      if (firstWordsLine == 0) firstWordsLine = input.lineNumber;
      continue;
    }
    if (!headerSeen && firstWordsLine > 0) {
      commandLine::failAt(input.name, firstWordsLine,
                          "expected the header row of a time-out table");
    }
    // Anything else before the rows than a row is no header: "expected the header row".
    const bool number =
        !found[0].empty() && std::isdigit(static_cast<unsigned char>(found[0][0])) != 0;
    if (!headerSeen && table.rows.empty() && !number) takeHeader(found);
    headerSeen = true;
    noteForm(row, noted);
    if (table.rows.empty()) {
      if (found.size() == columns && found[0] == "1" && found[1] != emptyCell &&
          !found[1].empty()) {
        refuse(
            "the table has no row 0, whose start values the plot draws (rtt-explain --html "
            "draws such a table from the start values it is given)");
      }
      if (found.size() == columns && found[0] == "1") {
        numberShift = 1;
        commandLine::reportAt(input.name, input.lineNumber,
                              "note: the rows are numbered from 1, read as from 0");
      }
      table.rows.push_back(takeStartRow(found));
    } else if (static_cast<int64_t>(table.rows.size()) > mostIterations) {
      refuse("more than " + std::to_string(mostIterations) + " iterations");
    } else {
      if (table.rows.size() == 1) rowOneLine = input.lineNumber;
      table.rows.push_back(takeSampleRow(found, static_cast<int64_t>(table.rows.size())));
    }
  }
  lines::closeInput(input);
  if (table.rows.size() < 2) {
    if (!headerSeen && firstWordsLine > 0) {
      commandLine::failAt(input.name, firstWordsLine,
                          "expected the header row of a time-out table");
    }
    ++input.lineNumber;
    refuse(input.lineNumber == 1 ? "an empty file, not a time-out table"
           : headerSeen          ? "the table ends before its row 1"
                                 : "only blank lines, not a time-out table");
  }
  table.gain = gainOf(table.rows, rowOneLine);
  return table;
}

}  // namespace rttTables
