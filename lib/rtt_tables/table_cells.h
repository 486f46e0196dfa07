// The cells of a time-out table's line, as rtt-table writes them and as a person writes them:
// cells separated by any run of blanks and tabs (a CR counts as one, so CRLF line ends read
// the same), `-` for an empty cell, numbers in plain decimal notation with any number of
// decimals, each kept at the precision it is written in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rttTables {

// The six cells of a row, in the order of the columns.
inline constexpr std::size_t cellsPerRow = 6;

// The columns as messages name them.
inline constexpr std::array<std::string_view, cellsPerRow> columnNames = {
    "Iteration", "SampleRTT", "EstimatedRTT", "Deviation", "Difference", "Timeout"};

// Row 0's cells without a value: SampleRTT, Difference and Timeout.
inline constexpr std::string_view emptyCell = "-";

// The most decimals a cell may have, and the most digits in all (leading zeros of the whole
// part not counted): 10^15 keeps every value exact in a double and far inside a float's range.
inline constexpr int mostDecimals = 12;
inline constexpr int mostDigits = 15;

// A number as written: (negative ? -1 : 1) * digits / 10^decimals.
struct decimalCell {
  bool negative;
  int64_t digits;     // every digit, the point taken out: "-3.0000" holds 30000
  int decimals;       // the digits after the point: 4 for "-3.0000", 0 for "4"
  std::size_t whole;  // the characters before the point, leading zeros counted
};

// "-3.0000", "0.125", "4": an optional minus, one or more digits and, after a point, one or
// more decimals; nothing else (no plus, no exponent). nullopt for anything else, and for more
// decimals or digits than the bounds above. With decimalComma the point is a comma: "4,0000".
std::optional<decimalCell> decimalOf(std::string_view text, bool decimalComma = false);

// Why decimalOf() refuses text: "not a number", or that it has more decimals or digits than
// are read.
std::string whyNotANumber(std::string_view text, bool decimalComma = false);

// The most digits of a table cell that are read: 10^18 fits in the digits of a decimalCell, and
// long double holds such a cell to far below a unit of its last decimal.
inline constexpr int mostCellDigits = 18;

// A cell of a table as a person or a program writes it: as decimalOf() reads it, but with any
// number of decimals, such as a program printing a double with all its digits writes (up to
// mostCellDigits digits in all, and as many decimals; digits past those are below anything a
// table's arithmetic shows and are not read); nullopt for anything else and for a whole part
// of more than mostCellDigits digits.
std::optional<decimalCell> tableCellOf(std::string_view text, bool decimalComma = false);

// Why tableCellOf() refuses text: "not a number", or that its whole part has more digits than
// are read.
std::string whyNotACell(std::string_view text, bool decimalComma = false);

// The cell's value, to the one rounding of the division.
long double valueOf(const decimalCell& cell);

// 10^exponent, for 0 <= exponent <= mostDigits.
int64_t powerOfTen(int exponent);

// The cells of a line: its words between blanks, tabs and CRs.
std::vector<std::string_view> cellsOf(std::string_view line);

// How the cells of a row a person hands in are separated.
enum class separators { blanks, commas, semicolons };

// A row as a person or a program writes it: cells between blanks and tabs, or between commas
// (CSV) or semicolons with blanks around them, each cell maybe in double quotes ("4,0000");
// decimal commas where the cells are separated by blanks or semicolons, or quoted; a unit
// after the numbers ("4.0000s", "100.0000 ms"), a plus sign before them ("+4.6400"), which
// are left out of the cells; an empty cell at the end of the line kept where the row needs
// it. Each cell is a part of the line.
struct rowCells {
  std::vector<std::string_view> cells;
  separators separatedBy;
  bool decimalComma;      // "4,0000" is 4.0
  std::string_view unit;  // the unit after the numbers, or empty
  bool plusSigns;         // a number was written with a plus sign
  bool quoted;            // a cell was written in double quotes
  bool emptyCells;        // a cell between separators is empty
};
rowCells rowCellsOf(std::string_view line);

// A header line starts with a letter or #: "Iteration #  SampleRTT ...", "# mine".
bool isHeader(const std::vector<std::string_view>& cells);

// Row 0 holds only the starting EstimatedRTT and Deviation: "0  -  4.0000  0.5000  -  -".
bool isStartRow(const std::vector<std::string_view>& cells);

}  // namespace rttTables
