// A part as marked, told in plain lines of text for the student: what was marked, the verdict,
// the first wrong line with why, each run of a program and how it ended, the compiler's
// messages. The results files and junit.xml carry it as their output and failure text.
#pragma once

#include <string>

#include "student_marks.h"

namespace lumaroMark {

// The lines, each ended by a newline, every text of the student's shown as shownText does.
std::string partReport(const partMark& part);

// The line of one run: "variant 012 (yours): wrong, ran to its end: ...".
std::string runLine(const programRun& run, bool own);

}  // namespace lumaroMark
