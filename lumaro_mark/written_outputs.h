// Everything lumaro-mark writes into OUT from the class as marked: worksheet.csv (the
// downloaded worksheet with only its Grade and Feedback comments filled), feedback.zip (and
// feedback-2.zip ... past the size, those of an earlier run past the count removed), summary.html,
// summary.tsv, results/<number>.json and junit.xml. The same marks and worksheet give the same
// bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "feedback_zips.h"
#include "student_marks.h"
#include "worksheet.h"

namespace lumaroMark {

// A file of OUT that cannot be written: the message starts with its path.
struct outputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct outputOptions {
  uint64_t maxZipBytes = uint64_t{100} * 1024 * 1024;  // --max-zip, in bytes
};

// The files written, relative to OUT, in the order written.
struct writtenFiles {
  std::vector<std::filesystem::path> files;
};

// Writes every output into outFolder, which it makes if it is missing. The sheet is the
// worksheet as read; each of its rows takes the marks of the student with its identifier
// (a row without one keeps an empty grade and comment). Throws outputError.
writtenFiles writeOutputs(const classMarks& marks, const moodle::worksheet& sheet,
                          const std::filesystem::path& outFolder, const outputOptions& options);

// The worksheet's rows' marks: the grade of each student who handed something in, the
// comment; in the sheet's row order.
std::vector<moodle::rowMarks> worksheetMarks(const classMarks& marks,
                                             const moodle::worksheet& sheet);

// Each student's feedback folder with feedback.html, for those who handed something in.
std::vector<feedbackFolderFiles> feedbackFolders(const classMarks& marks,
                                                 const moodle::worksheet& sheet);

// "results/41.json": the results file of a student, by the number of the identifier.
std::filesystem::path resultsFile(const studentMark& student);

}  // namespace lumaroMark
