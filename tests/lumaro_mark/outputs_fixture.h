// A class as marked, small enough to read whole, with every case the outputs must show
// rightly: a right student, a wrong one, one whose trace is right for another student's
// variant, one who handed nothing in, a program that ran out of CPU time and printed control
// bytes and bytes that are not UTF-8, a name with "_" and "'", and a student's <script> in a
// file name, a line and the compiler's messages; a folder of the submissions that belongs to
// no row of the worksheet. And the worksheet the class was downloaded with, in the bytes the
// platform writes.
#pragma once

#include <string>

#include "student_marks.h"

namespace outputsFixture {

lumaroMark::classMarks fixtureClass();

// The worksheet of the class, as the platform's download writes it: byte-order mark, header in
// English, a row per student of fixtureClass() in its order, Grade and Feedback comments empty.
std::string fixtureWorksheet();

// The same worksheet with the Grade and Feedback comments cells of each row (in order)
// replaced by the given cells, written as they stand.
struct filledCells {
  std::string grade;
  std::string feedback;
};
std::string worksheetWith(const std::vector<filledCells>& cells);

// What a student's text may try: each must be shown as text, never taken as markup.
inline constexpr const char* scriptText = "<script>alert(1)</script>";

// The student whose variant the copy matches: a name no student-facing output may hold.
inline constexpr const char* copiedFromName = "Bob Ray";

}  // namespace outputsFixture
