// feedback.html: the page a student gets back through the platform's feedback files, one file
// that works alone and offline (the platform serves it as a download): the grade, each part
// with its verdict, its first wrong line and why, a copy said without whose work it matches,
// each run of a program and how it ended, the compiler's messages, and for wrong work the
// checker's own step-through page, embedded in the page as an inline frame (srcdoc, escaped,
// its script sandboxed), so that nothing needs a second file. The same step-through page also
// goes beside it in the feedback folder, to be opened on its own.
#pragma once

#include <string>

#include "student_marks.h"

namespace lumaroMark {

// The page, byte-stable for the same marks.
std::string feedbackPage(const studentMark& student, double maximumGrade);

// The file name of the page in the student's feedback folder.
inline constexpr const char* feedbackPageName = "feedback.html";

// The file name of a wrong part's step-through page beside it: "pt1b-solver-steps.html";
// empty for a part without one.
std::string stepPageFileName(const partMark& part);

}  // namespace lumaroMark
