// What the summary says of the class as a whole: how the grades are spread, and the first
// wrong lines that most students share (the mistake to explain in the next lecture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "student_marks.h"

namespace lumaroMark {

// Grades from `from` up to `to` in hundredths, `to` itself included only in the last band.
struct gradeBand {
  int64_t from;
  int64_t to;
  std::size_t students;
};

struct gradeDistribution {
  std::vector<gradeBand> bands;  // ten bands of a tenth of the maximum each, lowest first
  std::size_t handedIn = 0;
  std::size_t nothingHandedIn = 0;
  int64_t median = 0;  // of those who handed something in, in hundredths
};

gradeDistribution distributionOf(const classMarks& marks);

// A mistake of a part, the rule that first wrong lines break, and the students whose work
// makes it.
struct sharedMistake {
  std::string part;  // the part's program
  std::string rule;  // the rule broken, as shownLine shows it (the first student's words)
  std::string line;  // the first student's first wrong line, as shownLine shows it, where it is
                     // not the rule itself; else empty
  std::size_t students;
};

// The mistakes that most students share, most first (then in the order first met), at most
// limit of them. Each student has a variant of their own, so first wrong lines are counted by
// the rule they break, their numbers left out; a mistake counts once per student and part,
// copies not at all.
std::vector<sharedMistake> commonestMistakes(const classMarks& marks, std::size_t limit);

// The parts' names in the order the students' records first name them.
std::vector<std::string> partNames(const classMarks& marks);

}  // namespace lumaroMark
