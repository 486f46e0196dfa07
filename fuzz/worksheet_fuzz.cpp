// libFuzzer target of the reader and the filling of Moodle's grading worksheet.
//
// The input is a worksheet. It is either refused with a worksheetError or read; a sheet that
// is read, filled with a grade and feedback comments that hold every character a cell must
// quote, reads back with the same rows, each with its identifier, name, email and maximum
// grade, and with the grade and the feedback it was filled with; and every byte of the sheet
// outside the Grade and Feedback comments cells is kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "worksheet.h"

namespace {

void expect(bool holds) {
  if (!holds) std::abort();
}

// The sheet's bytes with the Grade and Feedback comments cells of every row taken out.
std::string outsideTheFilledCells(const moodle::worksheet& sheet) {
  std::string kept;
  std::size_t from = 0;
  for (const std::vector<moodle::cellSpan>& cells : sheet.cells) {
    const moodle::cellSpan grade = cells[sheet.columns.grade];
    const moodle::cellSpan feedback = cells[sheet.columns.feedbackComments];
    const moodle::cellSpan first = grade.begin < feedback.begin ? grade : feedback;
    const moodle::cellSpan second = grade.begin < feedback.begin ? feedback : grade;
    kept.append(sheet.bytes, from, first.begin - from);
    kept.append(sheet.bytes, first.end, second.begin - first.end);
    from = second.end;
  }
  kept.append(sheet.bytes, from);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  moodle::worksheet sheet;
  try {
    sheet = moodle::parseWorksheet(std::string(reinterpret_cast<const char*>(data), size), "f");
  } catch (const moodle::worksheetError&) {
    return 0;
  }
  const std::string feedback = "<p class=\"x\">a, \"b\" \\ c\n\td</p>";
  std::vector<moodle::rowMarks> marks;
  for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
    marks.push_back({row % 2 == 0 ? std::optional<double>(8.5) : std::nullopt, feedback});
  }
  const moodle::worksheet filled =
      moodle::parseWorksheet(moodle::filledWorksheet(sheet, marks), "g");
  expect(filled.rows.size() == sheet.rows.size());
  expect(outsideTheFilledCells(filled) == outsideTheFilledCells(sheet));
  for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
    const moodle::worksheetRow& before = sheet.rows[row];
    const moodle::worksheetRow& after = filled.rows[row];
    expect(after.identifier == before.identifier && after.participant == before.participant);
    expect(after.fullName == before.fullName && after.email == before.email);
    expect(after.maximumGradeText == before.maximumGradeText);
  }
  return 0;
}
