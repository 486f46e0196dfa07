// The teacher's table of the class: a row per student of the worksheet, in its order, those
// who handed nothing in too: who, the grade, each part's points and verdict with its first
// wrong line, copies with the variant and whose it is, the runs a limit or a fault ended, and
// what could not be marked. summary.tsv and summary.html show the same cells.
#pragma once

#include <string>
#include <vector>

#include "student_marks.h"

namespace lumaroMark {

struct summaryCell {
  std::string text;    // one line, shown as shownLine shows it
  bool fault = false;  // a verdict that is not right, a copy, a trouble
};

// The columns' names: identifier, full name, email, variant, submission, grade, each part
// and its first wrong line, copies, run ends, trouble.
std::vector<std::string> summaryHeader(const classMarks& marks);

std::vector<std::vector<summaryCell>> summaryRows(const classMarks& marks);

// summary.tsv: the header and the rows, cells separated by tabs, each line ended by "\n".
std::string summaryTsv(const classMarks& marks);

}  // namespace lumaroMark
