#include "rtt_tables.h"

#include <array>
#include <optional>
#include <string_view>

#include "command_line.h"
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

// "-3.0000", "6.8750": a number of the table's cells with four decimals and at most
// longestWhole digits before the point.
std::optional<tableValue> valueOf(std::string_view text) {
  const std::optional<decimalCell> cell = decimalOf(text);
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

int64_t takeIteration(const words& found, int64_t expected) {
  if (found.size() != columns) {
    refuse("expected " + std::to_string(columns) + " columns, found " +
           std::to_string(found.size()));
  }
  if (!allDigits(found[0]) || found[0].size() > longestIteration ||
      digitsValue(found[0]) != expected) {
    refuse("expected iteration " + std::to_string(expected) + ", found \"" + std::string(found[0]) +
           "\"");
  }
  return expected;
}

// "0  -  4.0000  0.5000  -  -"
tableRow takeStartRow(const words& found) {
  tableRow row{};
  row.iteration = takeIteration(found, 0);
  if (found[1] != emptyCell || found[4] != emptyCell || found[5] != emptyCell) {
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

}  // namespace

rttTable readTable(const std::string& path) {
  lines::openInput(input, path);
  lines::refuseNonText(input);
  // Named as messages name it: "standard input" for -.
  rttTable table{input.name, {}, {}};
  lines::line next{};
  bool headerSeen = false;
  int64_t rowOneLine = 0;
  while (lines::nextLine(input, next)) {
    const words found = cellsOf(next.text);
    // A blank line, such as an editor leaves at the end, holds nothing to draw.
    if (found.empty()) continue;
    if (!headerSeen) {
      takeHeader(found);
      headerSeen = true;
    } else if (table.rows.empty()) {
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
    ++input.lineNumber;
    refuse(input.lineNumber == 1 ? "an empty file, not a time-out table"
           : headerSeen          ? "the table ends before its row 1"
                                 : "only blank lines, not a time-out table");
  }
  table.gain = gainOf(table.rows, rowOneLine);
  return table;
}

}  // namespace rttTables
