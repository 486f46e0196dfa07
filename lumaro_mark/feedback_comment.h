// The worksheet's "Feedback comments" of a student: a short HTML summary of the grade and of
// each part, on one line, every text of the student's escaped (the platform stores the comment
// as given and shows it as HTML). The whole feedback is in the feedback page.
#pragma once

#include <string>

#include "student_marks.h"

namespace lumaroMark {

// The comment; empty for a student who handed nothing in, whose row stays as it was.
std::string feedbackComment(const studentMark& student, double maximumGrade);

}  // namespace lumaroMark
