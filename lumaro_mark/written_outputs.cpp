/*
 * Turns the marked class and the downloaded worksheet into the output files. writeOutputs drives
 * the rest: worksheetMarks fills the rows, feedbackFolders supplies the contents of the zips, and
 * writeFile puts each result on disk and records its name. Students and worksheet rows are joined
 * by identifier. A failure is thrown as outputError and undoes nothing, so files written before it
 * stay in the folder.
 */
#include "written_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "feedback_comment.h"
#include "feedback_page.h"
#include "feedback_zips.h"
#include "folder_names.h"
#include "grade_shares.h"
#include "junit.h"
#include "results_json.h"
#include "shown_text.h"
#include "summary_page.h"
#include "summary_table.h"

namespace lumaroMark {
namespace {

namespace fs = std::filesystem;

// Returns a pointer into marks, which must outlive its use, or nullptr for a row without a
// student. With duplicate identifiers the first student wins.
const studentMark* studentOf(const classMarks& marks, const moodle::worksheetRow& row) {
  for (const studentMark& student : marks.students) {
    if (student.identifier == row.identifier) return &student;
  }
  return nullptr;
}

// The worksheet's row of the student, or one made of the student's own record.
moodle::worksheetRow rowOf(const studentMark& student, const moodle::worksheet& sheet) {
  for (const moodle::worksheetRow& row : sheet.rows) {
    if (row.identifier == student.identifier) return row;
  }
  moodle::worksheetRow row;
  row.identifier = student.identifier;
  row.fullName = student.fullName;
  row.email = student.email;
  try {
    // std::stoll throws when the text does not start with a number or the number is too large; the
    // participant is then 0 and the row is still usable.
    row.participant = std::stoll(student.number);
  } catch (const std::exception&) {
    row.participant = 0;
  }
  return row;
}

// A results file's name is the student's number alone: anything else could name a path.
bool isNumber(const std::string& text) {
  return !text.empty() && text.size() <= 18 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

void writeFile(const fs::path& out, const fs::path& name, const std::string& bytes,
               writtenFiles& written) {
  const fs::path path = out / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing here flushes the last bytes while a failure can still be seen; the destructor would
  // swallow it. A failed open or write leaves the stream in a failed state, so the one test below
  // covers all three steps.
  if (file) file.close();
  if (!file) throw outputError(path.string() + ": " + std::strerror(errno));
  written.files.push_back(name);
}

void makeFolder(const fs::path& folder) {
  std::error_code error;
  // Missing parents are made too and an existing folder is no error, so asking for "results"
  // inside the output folder also makes the output folder itself.
  fs::create_directories(folder, error);
  if (error) throw outputError(folder.string() + ": " + error.message());
}

// The number N of "feedback-N.zip", or 0 for another name.
std::size_t zipNumber(const std::string& name) {
  constexpr std::string_view start = "feedback-";
  constexpr std::string_view end = ".zip";
  if (!name.starts_with(start) || !name.ends_with(end)) return 0;
  // The prefix and suffix cannot overlap, so the length never goes below zero: "feedback-12.zip"
  // has 15 characters, less 9 and 4 leaves "12". The limit of six digits keeps std::stoul from
  // overflowing.
  const std::string digits = name.substr(start.size(), name.size() - start.size() - end.size());
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  return std::stoul(digits);
}

// An earlier run's feedback-N.zip past the count of this run's zips would read as part of it.
void removeZipsPast(const fs::path& out, std::size_t count) {
  std::error_code error;
  std::vector<fs::path> stale;
  for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
    // With a count of 2, feedback-3.zip is stale and feedback-2.zip stays. Names that give 0,
    // feedback.zip among them, are never above the count. The paths are collected first so that
    // the folder does not change while it is being read.
    if (zipNumber(entry.path().filename().string()) > count) stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) {
    // A file that is already gone makes remove return false without an error, which is not a
    // failure here.
    if (!fs::remove(path, error) && error) {
      throw outputError(path.string() + ": " + error.message());
    }
  }
}

}  // namespace

// Gives exactly one entry for each sheet row, in the sheet's order, so rows without work must push
// an empty entry and not be skipped.
std::vector<moodle::rowMarks> worksheetMarks(const classMarks& marks,
                                             const moodle::worksheet& sheet) {
  const int64_t maximum = maximumHundredths(marks);
  std::vector<moodle::rowMarks> rows;
  for (const moodle::worksheetRow& row : sheet.rows) {
    const studentMark* student = studentOf(marks, row);
    if (student == nullptr || !student->handedIn) {
      rows.push_back({std::nullopt, ""});
      continue;
    }
    // The cast comes before the division to keep the fraction: 8750 hundredths become 87.5.
    rows.push_back({static_cast<double>(gradeHundredths(*student, maximum)) / 100,
                    feedbackComment(*student, marks.maximumGrade)});
  }
  return rows;
}

// Goes through the students and not the sheet's rows, so someone who handed work in but has no row
// still gets a folder, named from the row that rowOf makes up.
std::vector<feedbackFolderFiles> feedbackFolders(const classMarks& marks,
                                                 const moodle::worksheet& sheet) {
  std::vector<feedbackFolderFiles> folders;
  for (const studentMark& student : marks.students) {
    if (!student.handedIn) continue;
    feedbackFolderFiles folder{moodle::feedbackFolder(rowOf(student, sheet)),
                               {{feedbackPageName, feedbackPage(student, marks.maximumGrade)}}};
    for (const partMark& part : student.parts) {
      // A step page goes along only for a part that is wrong or had trouble, and only if one was
      // made.
      if ((part.right && part.trouble.empty()) || part.stepPage.empty()) continue;
      folder.files.push_back({stepPageFileName(part), part.stepPage});
    }
    folders.push_back(std::move(folder));
  }
  return folders;
}

// The number goes into the path unchecked; writeOutputs calls this only after isNumber has
// accepted it.
fs::path resultsFile(const studentMark& student) {
  return fs::path("results") / (student.number + ".json");
}

writtenFiles writeOutputs(const classMarks& marks, const moodle::worksheet& sheet,
                          const fs::path& outFolder, const outputOptions& options) {
  writtenFiles written;
  makeFolder(outFolder / "results");
  writeFile(outFolder, "worksheet.csv",
            moodle::filledWorksheet(sheet, worksheetMarks(marks, sheet)), written);
  std::vector<std::string> zips;
  try {
    // All zips are built in memory before the first is written, so a zipError leaves the zips of
    // an earlier run untouched. The message names the first zip, whichever one failed.
    zips = feedbackZips(feedbackFolders(marks, sheet), options.maxZipBytes);
  } catch (const moodle::zipError& error) {
    throw outputError((outFolder / feedbackZipName(0)).string() + ": " + error.what());
  }
  for (std::size_t i = 0; i < zips.size(); ++i) {
    writeFile(outFolder, feedbackZipName(i), zips[i], written);
  }
  removeZipsPast(outFolder, zips.size());
  writeFile(outFolder, "summary.html", summaryPage(marks), written);
  writeFile(outFolder, "summary.tsv", summaryTsv(marks), written);
  for (const studentMark& student : marks.students) {
    // A student whose number is not plain digits gets no results file, but is still in the marks
    // that the summaries and junit.xml are made from.
    if (!isNumber(student.number)) continue;
    writeFile(outFolder, resultsFile(student), resultsJson(student, marks.maximumGrade), written);
  }
  writeFile(outFolder, "junit.xml", junitXml(marks), written);
  return written;
}

}  // namespace lumaroMark
