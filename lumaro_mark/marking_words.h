// The words every output uses for what the marking found: the name of a part's program, how a
// run ended, a part's verdict and a copy. One place for each text, so that the feedback page,
// the worksheet's comment, the summary, the results files and junit.xml say the same thing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "student_marks.h"

namespace lumaroMark {

// The program a part of the rubric is named after ("pt1b" is pt1b-solver's); a part of
// another name is its own.
std::string programName(std::string_view part);

// How a run ended, in a few words: "stopped at the CPU time limit".
std::string runEndWords(runEnd end);

// A limit ended the run (rather than the program itself).
bool endedByLimit(runEnd end);

// What became of a part: right; wrong; wrong for the variant but right for other numbers of
// the set or the example file; nothing handed in for it; or not marked, for a trouble.
enum class partVerdict { right, wrong, otherNumbers, notHandedIn, notMarked };

partVerdict verdictOf(const partMark& part);

// The verdict in a few words: "right", "wrong", "not your variant", "not handed in",
// "not marked".
std::string verdictWords(partVerdict verdict);

// The part's verdict in words.
std::string verdictWord(const partMark& part);

// What the student is told of work that is right for other numbers: never whose.
// Empty where the work is no copy.
std::string copyWordsForStudent(const partMark& part);

// What the teacher is told of it: for which variant and whose. Empty where the work is no copy.
std::string copyWordsForTeacher(const partMark& part);

// The reason the part is not right, in one line for a comment or a message: the copy, the
// trouble, the first wrong line, how the first run that went wrong ended; empty for a right part.
std::string faultLine(const partMark& part);

// Each trouble of the student once, as its raw text: the student's own, then each part's
// ("pt1b-solver: ...") that none of the student's tells already ("pt1b.c: the sandbox cannot
// be made" tells pt1b-solver's). A student with any could not be marked whole.
std::vector<std::string> troublesOf(const studentMark& student);

// The student handed in nothing at all.
inline constexpr std::string_view nothingHandedIn = "nothing handed in";

}  // namespace lumaroMark
