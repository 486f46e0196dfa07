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

// A first wrong line of a part and the students whose work has it.
struct sharedMistake {
  std::string part;  // the part's program
  std::string line;  // the first wrong line as shownLine shows it
  std::size_t students;
};

// The first wrong lines that most students share, most first (then in the order first met),
// at most limit of them; a line counts once per student and part, copies not at all.
std::vector<sharedMistake> commonestFirstWrongLines(const classMarks& marks, std::size_t limit);

// The parts' names in the order the students' records first name them.
std::vector<std::string> partNames(const classMarks& marks);

}  // namespace lumaroMark
