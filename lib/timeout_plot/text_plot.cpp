#include "text_plot.h"

#include <algorithm>
#include <cstdint>

#include "command_line.h"

namespace plot {
namespace {

constexpr int64_t longestBar = 50;  // characters for the largest time-out of all tables
constexpr std::size_t iterationWidth = 9;
constexpr std::size_t valueWidth = 8;

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Characters of bar for a value: the scale's top is longestBar; nothing below 0.
int64_t barLength(int64_t tenThousandths, int64_t scaleTop) {
  if (tenThousandths <= 0) return 0;
  return (tenThousandths * longestBar + scaleTop / 2) / scaleTop;
}

// The largest time-out of all tables, and 4.0 at least, so that the threshold is on the scale.
int64_t scaleTopOf(const std::vector<rttTable>& tables) {
  int64_t top = thresholdTenThousandths;
  for (const rttTable& table : tables) {
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
      top = std::max(top, table.rows[i].timeout.tenThousandths);
    }
  }
  return top;
}

// '#' as long as the time-out, with '|' in the threshold's column. Whether a bar passes the
// threshold is decided by the value, not by the rounded length: a time-out above 4.0 always
// shows a '#' after the '|', one at or below it never does.
std::string bar(const tableValue& timeout, int64_t scaleTop, int64_t thresholdColumn) {
  const int64_t length = barLength(timeout.tenThousandths, scaleTop);
  if (timeout.tenThousandths > thresholdTenThousandths) {
    const int64_t beyond = std::max<int64_t>(1, length - thresholdColumn);
    return std::string(static_cast<std::size_t>(thresholdColumn), '#') + "|" +
           std::string(static_cast<std::size_t>(beyond), '#');
  }
  const int64_t before = std::min(length, thresholdColumn);
  return std::string(static_cast<std::size_t>(before), '#') +
         std::string(static_cast<std::size_t>(thresholdColumn - before), ' ') + "|";
}

// The first row, from row 1, whose time-out is at or below 4.0; rows.size() when none is. In a
// table of rtt-table it is the last row, in a table edited by hand it may come before.
std::size_t firstRowAtThreshold(const rttTable& table) {
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    if (table.rows[i].timeout.tenThousandths <= thresholdTenThousandths) return i;
  }
  return table.rows.size();
}

// What the row's line ends with: which row the table stops at, and why, is pointed out.
std::string rowNote(const rttTable& table, std::size_t row, std::size_t firstAtThreshold) {
  if (row == firstAtThreshold) return "  <- the first time-out at or below 4.0";
  if (row + 1 == table.rows.size()) return "  <- the last row";
  return "";
}

std::string tableHeading(const rttTable& table) {
  return commandLine::quotedName(table.file) + ": gain " + table.gain.text +
         ", initial deviation " + table.rows[0].deviation.text + "\n";
}

// The time-out column: valueWidth, or as wide as the widest time-out, and two blanks before.
std::size_t timeoutColumnWidth(const rttTable& table) {
  std::size_t widest = valueWidth;
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    widest = std::max(widest, table.rows[i].timeout.text.size());
  }
  return widest + 2;
}

void appendTable(std::string& out, const rttTable& table, int64_t scaleTop) {
  const int64_t thresholdColumn = barLength(thresholdTenThousandths, scaleTop);
  const std::size_t timeoutWidth = timeoutColumnWidth(table);
  const std::size_t firstAtThreshold = firstRowAtThreshold(table);
  out += tableHeading(table);
  out += rightAligned("iteration", iterationWidth) + rightAligned("Timeout", timeoutWidth) + "\n";
  for (std::size_t i = 1; i < table.rows.size(); ++i) {
    const tableRow& row = table.rows[i];
    out += rightAligned(std::to_string(row.iteration), iterationWidth) +
           rightAligned(row.timeout.text, timeoutWidth) + "  " +
           bar(row.timeout, scaleTop, thresholdColumn) + rowNote(table, i, firstAtThreshold) + "\n";
  }
  out += std::string(iterationWidth + timeoutWidth + 2 + static_cast<std::size_t>(thresholdColumn),
                     ' ') +
         "^ " + thresholdText + "\n";
}

}  // namespace

std::string textPlot(const std::vector<rttTable>& tables) {
  const int64_t scaleTop = scaleTopOf(tables);
  std::string out;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) out += "\n";
    appendTable(out, tables[i], scaleTop);
  }
  out += "\n# the time-out of the row   | the threshold 4.0\n";
  return out;
}

}  // namespace plot
