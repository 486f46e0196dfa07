// rtt-explain's --html page: the table's lines, a step per row, each with its arithmetic and
// its wrong cells, beside the plot that rtt-plot draws of the table as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtt_tables.h"
#include "show_level.h"
#include "step_page.h"
#include "table_check.h"

namespace rttExplain {

class tablePage {
 public:
  // file names the table as messages name it; gainText is the gain the check takes; show is
  // what the page tells of the values due, as --show says.
  tablePage(std::string file, std::string gainText, commandLine::showLevel show);

  // One line of the table, without its newline, as the check judged it; row is the row the
  // check has taken last, whose step shows the line.
  void take(std::string_view text, int64_t lineNumber, const tableCheck::lineVerdict& verdict,
            int64_t row);

  // The faults of a table that stops before its last row, and the rows the check read, which
  // the plot draws.
  void end(const std::vector<tableCheck::fault>& faults,
           const std::vector<tableCheck::takenRow>& rowsRead);

  // The page, titled with title.
  std::string page(const std::string& title);

 private:
  rttTables::rttTable table;  // the rows as written, as long as each can be drawn
  std::vector<html::pageStep> steps;
  bool wrong;
  int64_t faultStep;
  int64_t linesShown;
  int64_t linesLeftOut;  // after the most a page shows
  commandLine::showLevel show;
};

}  // namespace rttExplain
