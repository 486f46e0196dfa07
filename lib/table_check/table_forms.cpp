// The forms a table is read in: the line as rtt-table writes it (--exact, byte for byte) or
// as a person or a spreadsheet writes it (blanks, commas or semicolons, decimal commas, units,
// a header), each form said once in a note; blank lines hold nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "cell_rule.h"
#include "line_form.h"
#include "line_text.h"

namespace tableCheck {
namespace {

constexpr const char* byteOrderMarkNote =
    "the file begins with a UTF-8 byte-order mark, EF BB BF, read as not there; with --exact it "
    "is a difference";

constexpr const char* blanksReason =
    "the cells are right, but rtt-table separates them with other blanks and tabs";

// A value written half a unit from the exact one: a tie, which rtt-table rounds to even.
bool isTie(const decimalCell& cell, float exactValue) {
  const double scaled =
      static_cast<double>(exactValue) * static_cast<double>(rttTables::powerOfTen(cell.decimals));
  const double written = static_cast<double>(cell.digits) * (cell.negative ? -1.0 : 1.0);
  return std::fabs(written - scaled) == 0.5;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A line of words, such as a note after the table: it begins with a word of two letters or
// more ("Notes:", "Total"), where a row begins with its number.
bool isWordsLine(const cells& found) {
  const std::string_view first = found.front();
  return first.size() >= 2 && isLetter(first[0]) && isLetter(first[1]);
}

}  // namespace

lineVerdict tableChecker::take(std::string_view text, int64_t lineNumber) {
  return given.compare == comparison::exact ? takeExactly(text, lineNumber)
                                            : takeAsWritten(text, lineNumber);
}

// Says once what was read where a table is not in the usual form.
void tableChecker::noteForm(std::string_view text, int64_t lineNumber, lineVerdict& verdict) {
  const rttTables::rowCells row = rttTables::rowCellsOf(text);
  std::vector<std::string> forms;
  if (row.separatedBy == rttTables::separators::commas) {
    forms.emplace_back("the cells are read as separated by commas");
  }
  if (row.separatedBy == rttTables::separators::semicolons) {
    forms.emplace_back("the cells are read as separated by semicolons");
  }
  if (row.decimalComma) forms.emplace_back("a comma in a number is read as its decimal point");
  if (row.quoted) forms.emplace_back("the double quotes around the cells are left out");
  if (row.plusSigns) forms.emplace_back("a plus sign before a number is left out");
  if (row.emptyCells) forms.emplace_back("an empty cell is read as \"-\", no value");
  if (!row.unit.empty()) {
    forms.push_back("the unit " + std::string(row.unit) +
                    " after the numbers is left out; the arithmetic is the same in any unit");
  }
  for (const std::string& form : forms) {
    if (std::find(formsNoted.begin(), formsNoted.end(), form) != formsNoted.end()) continue;
    formsNoted.push_back(form);
    verdict.notes.push_back({lineNumber, form});
  }
}

lineVerdict tableChecker::takeAsWritten(std::string_view text, int64_t lineNumber) {
  lineVerdict verdict{};
  if (lineNumber == 1 && text.starts_with(lines::byteOrderMark)) {
    text = lines::withoutByteOrderMark(text);
    verdict.notes.push_back({lineNumber, byteOrderMarkNote});
  }
  const rttTables::rowCells row = rttTables::rowCellsOf(text);
  const cells& found = row.cells;
  decimalComma = row.decimalComma;
  // A blank line, such as an editor leaves at the end, holds nothing to judge.
  if (found.empty() || (found.size() == 1 && found[0].empty())) return verdict;
  // Lines of words after the rows ("Notes: ...", "Total: ...") are notes, and so is every
  // line after them.
  if (notesFrom > 0) return verdict;
  if (at != phase::beforeStart && isWordsLine(found)) {
    notesFrom = lineNumber;
    verdict.notes.push_back({lineNumber,
                             "the lines from here on are read as notes after the "
                             "table, not as rows"});
    return verdict;
  }
  if (at != phase::ended) noteForm(text, lineNumber, verdict);
  switch (at) {
    case phase::beforeStart:
      if (rttTables::isHeader(found)) return takeHeader(lineNumber, std::move(verdict));
      return takeFirstLine(found, text, lineNumber, std::move(verdict));
    case phase::rows: return takeSampleRow(found, lineNumber, std::move(verdict));
    case phase::ended: break;
  }
  return takeAfterEnd(lineNumber, std::move(verdict));
}

// A line of words before row 0: the header, and any line above it a title ("Table P3B").
lineVerdict tableChecker::takeHeader(int64_t lineNumber, lineVerdict verdict) {
  if (headerSeen) {
    verdict.notes.push_back({lineNumber,
                             "the line of words above this one is read as a title, this one as the "
                             "header"});
  }
  headerSeen = true;
  return verdict;
}

// A line that differs before row 0 is reported once row 0 shows that the file is a time-out
// table; a file that shows none (random bytes, a trace, rtt-plot's picture) is trouble, as it
// is compared as written.
lineVerdict tableChecker::takeExactly(std::string_view text, int64_t lineNumber) {
  lineVerdict judged = takeAsWritten(text, lineNumber);
  const bool trouble = std::any_of(judged.faults.begin(), judged.faults.end(),
                                   [](const fault& each) { return each.trouble; });
  if (trouble) return {{}, std::move(judged.faults), true, {}};
  if (differsBeforeStart) {
    if (at == phase::beforeStart) return {};
    return {{}, {*differsBeforeStart}, true, {}};
  }
  const auto index = static_cast<std::size_t>(lineNumber - 1);
  if (index >= exactLines.size()) {
    return {{},
            {{lineNumber, "expected the end of the table, found " + traceCheck::quoted(text) +
                              ": the table ends at row " + std::to_string(exact.lastRow)}},
            true,
            {}};
  }
  const std::string& expected = exactLines[index];
  if (text == expected) return {judged.note, {}, false, {}};
  const std::string reason = exactReason(text, expected, judged, index);
  const fault differs = {
      lineNumber,
      "expected " + traceCheck::quoted(expected) + ", found " + traceCheck::quoted(text) + ": " +
          reason,
      -1, false,
      "not as rtt-table writes it" +
          (judged.faults.empty() ? std::string() : ": " + hintOf(judged.faults.front()))};
  if (at == phase::beforeStart) {
    differsBeforeStart = differs;
    return {};
  }
  return {{}, {differs}, true, {}};
}

std::string tableChecker::exactReason(std::string_view text, std::string_view expected,
                                      const lineVerdict& judged, std::size_t index) const {
  if (!judged.faults.empty()) return judged.faults.front().message;
  if (index == 0 && text.starts_with(lines::byteOrderMark) &&
      lines::withoutByteOrderMark(text) == expected) {
    return "the file begins with a UTF-8 byte-order mark, EF BB BF, which rtt-table does not "
           "write";
  }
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
    const std::optional<decimalCell> written = rttTables::tableCellOf(found[k]);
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
