// summary.html: the teacher's page of the class: how many handed in, what belongs to no row of
// the worksheet, the grade distribution, the commonest mistakes (the rules that first wrong
// lines break) with how many students made each, and the table of every student as
// summary.tsv has it, copies with whose work they match.
#pragma once

#include <string>

#include "student_marks.h"

namespace lumaroMark {

// The page, byte-stable for the same marks.
std::string summaryPage(const classMarks& marks);

// How many of the commonest mistakes the page shows.
inline constexpr std::size_t commonestShown = 10;

}  // namespace lumaroMark
