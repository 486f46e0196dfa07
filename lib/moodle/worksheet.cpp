/*
 * Parses a grading worksheet from CSV bytes and writes it back with grades and feedback filled in.
 * parseWorksheet keeps the bytes beside the parsed rows and the spans of their cells;
 * filledWorksheet copies those bytes and swaps the grade and feedback cells alone, so that the
 * rest comes back byte for byte. Rows, cells and marks are matched by index, so their order must
 * stay the same between the two. A fault in a row throws with its line, and no partial worksheet
 * is returned.
 */
#include "worksheet.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "worksheet_cells.h"
#include "worksheet_columns.h"

namespace moodle {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The statuses of an English site that say whether the work was handed in for grading.
constexpr std::string_view submittedStatus = "Submitted for grading";
constexpr std::string_view draftStatus = "Draft (not submitted)";

submissionState stateOf(std::string_view status) {
  // Only the start is compared, so a status that goes on after the phrase still counts. A site in
  // another language ends at unknown, which is no error.
  if (status.starts_with(submittedStatus)) return submissionState::submitted;
  if (status.starts_with(draftStatus)) return submissionState::draft;
  return submissionState::unknown;
}

// Empty for a column the worksheet lacks. The index is not checked here, so checkCellCount must
// have passed the record first.
std::string cellOr(const csvRecord& record, std::optional<std::size_t> column) {
  return column ? record.values[*column] : std::string();
}

worksheetRow rowOf(const csvRecord& record, const worksheetColumns& columns,
                   const std::string& name) {
  worksheetRow row;
  row.line = record.line;
  row.identifier = record.values[columns.identifier];
  const std::optional<int64_t> number = participantNumber(row.identifier);
  if (!number) {
    throw worksheetErrorAt(name, record.line,
                           "the identifier holds no participant number (\"Participant 41\")");
  }
  row.participant = *number;
  row.fullName = cellOr(record, columns.fullName);
  row.email = cellOr(record, columns.email);
  row.status = cellOr(record, columns.status);
  row.state = stateOf(row.status);
  row.maximumGradeText = record.values[columns.maximumGrade];
  const std::optional<double> maximum = decimalValue(row.maximumGradeText);
  if (!maximum) throw worksheetErrorAt(name, record.line, "the maximum grade is not a number");
  row.maximumGrade = *maximum;
  return row;
}

void checkCellCount(const csvRecord& record, std::size_t columns, const std::string& name) {
  if (record.values.size() != columns) {
    throw worksheetErrorAt(name, record.line,
                           std::to_string(record.values.size()) + " cells where the header has " +
                               std::to_string(columns));
  }
}

void checkParticipantsDiffer(const std::vector<worksheetRow>& rows, const std::string& name) {
  std::map<int64_t, int64_t> lineOf;
  for (const worksheetRow& row : rows) {
    const auto [earlier, first] = lineOf.emplace(row.participant, row.line);
    if (!first) {
      throw worksheetErrorAt(name, row.line,
                             "participant " + std::to_string(row.participant) +
                                 " again, first on line " + std::to_string(earlier->second));
    }
  }
}

// The feedback as a cell takes it. Moodle's reader takes a backslash in a quoted cell as an
// escape of the character after it, so that a backslash before a quote would join it to the
// cell; in HTML "&#92;" says the same backslash.
std::string feedbackCell(std::string_view html) {
  // The text a\"b becomes a&#92;"b here, and csvCell then makes it "a&#92;""b".
  std::string text;
  for (const char c : html) {
    if (c == '\\') {
      text += "&#92;";
    } else {
      text += c;
    }
  }
  return csvCell(text);
}

}  // namespace

// Leaves a plain value as it is, the empty one too, and quotes the others with each quote doubled:
// say "hi" becomes "say ""hi""". A backslash brings the quotes but is not itself changed.
std::string csvCell(std::string_view value) {
  if (value.find_first_of(",\"\\ \t\r\n") == std::string_view::npos) return std::string(value);
  std::string cell = "\"";
  for (const char c : value) {
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

std::string gradeText(double grade) {
  // llround has no defined result for NaN or infinity, so these are written as "0.00".
  if (!std::isfinite(grade)) grade = 0;
  constexpr double largest = 1e15;
  // Works in whole cents of the absolute value: 3.05 gives 305, then "3", "." and "05". The cap
  // keeps the product at 1e17 at most, within a long long. The sign is added apart, as -0.5 would
  // lose it in cents / 100; -0.004 rounds to 0 cents and gets none.
  const long long cents = std::llround(std::fmin(std::fabs(grade), largest) * 100);
  std::string digits = std::to_string(cents / 100);
  const long long fraction = cents % 100;
  const std::string sign = grade < 0 && cents != 0 ? "-" : "";
  return sign + digits + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

worksheet parseWorksheet(std::string bytes, std::string name) {
  worksheet sheet;
  sheet.name = std::move(name);
  sheet.bytes = std::move(bytes);
  // The mark is skipped, not removed: it stays in sheet.bytes, where the spans are offsets, and so
  // returns in the filled worksheet.
  const std::size_t start =
      std::string_view(sheet.bytes).starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
  std::vector<csvRecord> records = csvRecords(sheet.bytes, start, sheet.name);
  if (records.empty()) throw worksheetErrorAt(sheet.name, 1, "no header line");
  const csvRecord header = std::move(records.front());
  records.erase(records.begin());
  // Must run before the columns are used: rowOf and filledWorksheet index each record by the
  // header's columns without a check of their own.
  for (const csvRecord& record : records) checkCellCount(record, header.values.size(), sheet.name);
  sheet.columns = findColumns(header, records, sheet.name);
  for (csvRecord& record : records) {
    sheet.rows.push_back(rowOf(record, sheet.columns, sheet.name));
    sheet.cells.push_back(std::move(record.spans));
  }
  checkParticipantsDiffer(sheet.rows, sheet.name);
  return sheet;
}

worksheet readWorksheet(const std::filesystem::path& file, const std::string& shownName) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw worksheetError(shownName + ": cannot open: " + std::strerror(errno));
  // An empty file sets the fail bit of bytes, not the bad bit of input, so it passes as empty text
  // and parseWorksheet reports the lack of a header line.
  std::ostringstream bytes;
  bytes << input.rdbuf();
  if (input.bad()) throw worksheetError(shownName + ": cannot read: " + std::strerror(errno));
  return parseWorksheet(std::move(bytes).str(), shownName);
}

worksheet readWorksheet(const std::filesystem::path& file) {
  return readWorksheet(file, file.string());
}

std::string filledWorksheet(const worksheet& sheet, const std::vector<rowMarks>& marks) {
  // Each row's two cells, replaced in the order they lie in the bytes.
  std::map<std::size_t, std::pair<std::size_t, std::string>> replacements;
  // Rows beyond the end of marks keep their cells as they were, while a row whose marks hold no
  // grade gets an empty grade cell.
  for (std::size_t row = 0; row < sheet.rows.size() && row < marks.size(); ++row) {
    const cellSpan grade = sheet.cells[row][sheet.columns.grade];
    const cellSpan feedback = sheet.cells[row][sheet.columns.feedbackComments];
    const std::optional<double>& value = marks[row].grade;
    replacements[grade.begin] = {grade.end, value ? gradeText(*value) : std::string()};
    replacements[feedback.begin] = {feedback.end, feedbackCell(marks[row].feedbackHtml)};
  }
  std::string filled;
  std::size_t kept = 0;
  for (const auto& [begin, replacement] : replacements) {
    // kept is the first byte not yet copied. In "41,,x\n" with the grade at 3 to 3 and the
    // feedback at 4 to 5, this copies "41,", then after the grade ",", and the tail after the loop
    // adds the line end. The map's order keeps begin - kept from going below zero, whichever
    // column comes first.
    filled.append(sheet.bytes, kept, begin - kept);
    filled += replacement.second;
    kept = replacement.first;
  }
  filled.append(std::string_view(sheet.bytes).substr(kept));
  return filled;
}

}  // namespace moodle
