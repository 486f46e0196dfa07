// Moodle's grading worksheet, read and filled. The sheet is kept as the bytes it was
// downloaded as: Moodle matches its header by name on upload, in the site's language, so a
// filled sheet is the downloaded one with only the Grade and Feedback comments cells changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace moodle {

// A worksheet that cannot be read: the message starts "FILE:LINE: ".
struct worksheetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the Status cell says of the work handed in, where the site speaks English; unknown
// elsewhere (the submissions zip itself does not tell a draft from a submission).
enum class submissionState { submitted, draft, unknown };

// One student's row.
struct worksheetRow {
  std::string identifier;   // "Participant 41", as the site writes it
  int64_t participant = 0;  // 41: the number of the identifier, that folder names carry
  std::string fullName;     // empty where the sheet has no names (blind marking)
  std::string email;        // empty where the sheet has no email column
  std::string status;       // the Status cell as it is
  submissionState state = submissionState::unknown;
  std::string maximumGradeText;  // "10.00", as written
  double maximumGrade = 0;       // its value
  int64_t line = 0;              // the line of the file the row starts on
};

// Where a cell lies in the sheet's bytes, quotes included.
struct cellSpan {
  std::size_t begin;
  std::size_t end;
};

// The columns found, by English header or by their content.
struct worksheetColumns {
  std::size_t identifier;
  std::optional<std::size_t> fullName;
  std::optional<std::size_t> email;
  std::optional<std::size_t> status;
  std::size_t grade;
  std::size_t maximumGrade;
  std::size_t feedbackComments;
};

// A worksheet as downloaded.
struct worksheet {
  std::string name;   // the file's name, for messages
  std::string bytes;  // the file as it was read
  worksheetColumns columns{};
  std::vector<worksheetRow> rows;            // in the file's order
  std::vector<std::vector<cellSpan>> cells;  // per row of rows, its cells
};

// Reads the sheet in bytes (UTF-8, with or without its byte-order mark, comma-separated, cells
// quoted as Moodle's writer quotes them); name is the file's name for messages. Each column is
// found by its English header, else by what its cells hold: the identifier a word and a
// number on every row, the email an address, the maximum grade a number on every row with the
// Grade column before it, the feedback comments last.
worksheet parseWorksheet(std::string bytes, std::string name);

// Reads the sheet from a file; messages name it as shownName (the path as it is, without).
worksheet readWorksheet(const std::filesystem::path& file, const std::string& shownName);
worksheet readWorksheet(const std::filesystem::path& file);

// What goes into one row.
struct rowMarks {
  std::optional<double> grade;  // none: the cell is left empty, and Moodle skips the row
  std::string feedbackHtml;     // HTML, anything from the student in it already escaped
};

// The sheet with the Grade and Feedback comments cells of each row replaced by marks (one per
// row, in the rows' order) and every other byte as it was: the byte-order mark, the header,
// the row order, the other cells and the line ends.
std::string filledWorksheet(const worksheet& sheet, const std::vector<rowMarks>& marks);

// A grade as the Grade cell takes it: a decimal point and two decimals ("8.50"), whatever the
// locale; Moodle reads "8,5" as 8.
std::string gradeText(double grade);

// A cell as Moodle's writer writes it: quoted where it holds a comma, a quote, a backslash, a
// space, a tab or a line end, with each quote doubled.
std::string csvCell(std::string_view value);

}  // namespace moodle
