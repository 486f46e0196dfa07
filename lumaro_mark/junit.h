// junit.xml: the class as marked, for tools that read test reports: one testsuite, a testcase
// per part of each student (classname the student, name the part's program), a failure with
// its message for a part that is not right, an error for one that could not be marked (and
// for each trouble of the class, classname "class"), and skipped for a student who handed
// nothing in. Every name is unique and every text escaped,
// with no character that XML forbids.
#pragma once

#include <string>

#include "student_marks.h"

namespace lumaroMark {

std::string junitXml(const classMarks& marks);

}  // namespace lumaroMark
