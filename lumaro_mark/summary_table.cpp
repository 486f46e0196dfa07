/*
 * Turns the class's marks into a grid of cells, and that grid into tab-separated text.
 * summaryHeader and summaryRows are built apart and must stay in step: six columns about the
 * student, two for each part that partNames gives, then copies, run ends and trouble, which makes
 * 13 columns for two parts. studentRow fills a row by position, and partCells returns two cells
 * even for a part the student lacks, since fewer would shift what follows. Only summaryTsv adds
 * the spreadsheet apostrophe, so the cells themselves keep the plain text.
 */
#include "summary_table.h"

#include <algorithm>
#include <string_view>

#include "class_statistics.h"
#include "grade_shares.h"
#include "marking_words.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

const partMark* partNamed(const studentMark& student, const std::string& name) {
  const auto found = std::find_if(student.parts.begin(), student.parts.end(),
                                  [&](const partMark& part) { return part.part == name; });
  return found == student.parts.end() ? nullptr : &*found;
}

std::string submissionWords(const studentMark& student) {
  if (!student.handedIn) return std::string(nothingHandedIn);
  return student.draft ? "draft" : "submitted";
}

// Joins the non-empty texts with "; ".
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& each : texts) {
    if (each.empty()) continue;
    if (!out.empty()) out += "; ";
    out += each;
  }
  return out;
}

std::vector<summaryCell> partCells(const studentMark& student, const std::string& name,
                                   int64_t maximum) {
  const partMark* part = partNamed(student, name);
  if (part == nullptr) return {{"", false}, {"", false}};
  const std::vector<partShare> shares = partShares(student, maximum);
  // partShares is read as running parallel to student.parts. As partNamed returns a pointer into
  // that same vector, its distance from the first element is the index: the third part reads
  // shares[2].
  const auto index = static_cast<std::size_t>(part - student.parts.data());
  const partVerdict verdict = verdictOf(*part);
  const bool fault = verdict != partVerdict::right && verdict != partVerdict::notHandedIn;
  std::string wrong = part->right ? "" : shownLine(part->firstWrong);
  // A part that is not right and has no first wrong line, such as one that could not be marked,
  // takes its words from faultLine instead.
  if (wrong.empty() && !part->right) wrong = faultLine(*part);
  // A part not handed in gets neither points nor a wrong line, so whatever wrong holds by now is
  // dropped.
  if (verdict == partVerdict::notHandedIn) return {{verdictWords(verdict), false}, {"", false}};
  return {{hundredthsText(shares[index].score) + " " + verdictWords(verdict), fault},
          {wrong, false}};
}

std::string copiesText(const studentMark& student) {
  std::vector<std::string> copies;
  for (const partMark& part : student.parts) {
    const std::string words = copyWordsForTeacher(part);
    if (!words.empty()) copies.push_back(programName(shownLine(part.part)) + ": " + words);
  }
  return joined(copies);
}

std::string runEndsText(const studentMark& student) {
  std::vector<std::string> ends;
  for (const partMark& part : student.parts) {
    for (const programRun& run : part.runs) {
      // Only how a run ended counts here: one that finished with wrong output is skipped, as that
      // shows in the part's own verdict.
      if (run.end == runEnd::finished) continue;
      ends.push_back(programName(shownLine(part.part)) + " on " + shownLine(run.variant) + ": " +
                     runEndWords(run.end));
    }
  }
  return joined(ends);
}

std::string troubleText(const studentMark& student) {
  std::vector<std::string> troubles;
  for (const std::string& trouble : troublesOf(student)) troubles.push_back(shownLine(trouble));
  return joined(troubles);
}

std::vector<summaryCell> studentRow(const studentMark& student,
                                    const std::vector<std::string>& parts, int64_t maximum) {
  // The order is that of summaryHeader's first six names. A student who handed nothing in gets a
  // blank grade, not a 0, which tells them from one whose work earned nothing.
  std::vector<summaryCell> row = {
      {shownLine(student.identifier)},
      {shownLine(student.fullName)},
      {shownLine(student.email)},
      {shownLine(student.variant)},
      {submissionWords(student)},
      {student.handedIn ? hundredthsText(gradeHundredths(student, maximum)) : ""},
  };
  for (const std::string& part : parts) {
    const std::vector<summaryCell> cells = partCells(student, part, maximum);
    row.insert(row.end(), cells.begin(), cells.end());
  }
  const std::string copies = copiesText(student);
  const std::string trouble = troubleText(student);
  row.push_back({copies, !copies.empty()});
  row.push_back({runEndsText(student)});
  row.push_back({trouble, !trouble.empty()});
  return row;
}

// A cell that a spreadsheet would take for a formula (=, +, -, @ first) gets an apostrophe
// before it, which spreadsheets read as "text follows": a student's name or a line of a
// program's output is never run.
std::string spreadsheetText(const std::string& text) {
  // The test for empty comes first because front() needs a character. Only the first character
  // matters: "-5" becomes "'-5", while "3-5" stays as it is.
  if (text.empty() || std::string_view("=+-@").find(text.front()) == std::string_view::npos) {
    return text;
  }
  return "'" + text;
}

}  // namespace

std::vector<std::string> summaryHeader(const classMarks& marks) {
  std::vector<std::string> header = {"identifier", "full name",  "email",
                                     "variant",    "submission", "grade"};
  for (const std::string& part : partNames(marks)) {
    const std::string name = programName(shownLine(part));
    header.push_back(name);
    header.push_back(name + " first wrong");
  }
  header.insert(header.end(), {"copies", "run ends", "trouble"});
  return header;
}

std::vector<std::vector<summaryCell>> summaryRows(const classMarks& marks) {
  const std::vector<std::string> parts = partNames(marks);
  const int64_t maximum = maximumHundredths(marks);
  std::vector<std::vector<summaryCell>> rows;
  for (const studentMark& student : marks.students) {
    rows.push_back(studentRow(student, parts, maximum));
  }
  return rows;
}

std::string summaryTsv(const classMarks& marks) {
  std::string out;
  const auto appendLine = [&out](const std::vector<std::string>& cells) {
    // The tab goes before each cell but the first, so no line gets an extra one at its end.
    // Nothing is quoted, so a cell must hold no tab or line break of its own.
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i == 0 ? "" : "\t") + cells[i];
    out += "\n";
  };
  appendLine(summaryHeader(marks));
  for (const std::vector<summaryCell>& row : summaryRows(marks)) {
    std::vector<std::string> texts;
    texts.reserve(row.size());
    for (const summaryCell& cell : row) texts.push_back(spreadsheetText(cell.text));
    appendLine(texts);
  }
  return out;
}

}  // namespace lumaroMark
