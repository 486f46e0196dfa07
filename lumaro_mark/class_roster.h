// The students of a class as the marking takes them: each row of the worksheet with its
// variant from class.tsv (by email, the key that lasts between assignments) and its folder of
// the submissions (by the participant number of this assignment). What cannot be matched is
// told: a row without a variant, two rows with one email, a folder or a class member that no
// row has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "class_list.h"
#include "student_marks.h"
#include "submissions.h"
#include "worksheet.h"

namespace lumaroMark {

// One row of the worksheet ready to be marked.
struct rosterEntry {
  studentMark student;                                    // identity, variant, handedIn, draft
  const moodle::studentSubmission* submission = nullptr;  // its folder, or nullptr
  bool markable = true;  // its variant is known; otherwise its troubles say why
};

struct roster {
  std::vector<rosterEntry> entries;   // in the worksheet's row order
  std::vector<std::string> troubles;  // what belongs to no row
  bool unmarkedWork = false;          // work was handed in that belongs to no row
};

roster matchClass(const moodle::worksheet& sheet, const std::vector<moodle::classMember>& members,
                  const moodle::classSubmissions& submissions);

}  // namespace lumaroMark
