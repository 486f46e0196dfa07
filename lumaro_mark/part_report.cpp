/*
 * Builds a part's report top down, skipping lines whose field is empty. partReport takes its
 * verdict and copy words from the shared phrases, in the student's wording, and calls runLine for
 * each run.
 */
#include "part_report.h"

#include "marking_words.h"
#include "shown_text.h"

namespace lumaroMark {

std::string runLine(const programRun& run, bool own) {
  std::string line = shownLine(run.variant);
  if (own) line += " (your variant)";
  line += run.right ? ": right, " : ": wrong, ";
  line += runEndWords(run.end);
  if (!run.firstWrong.empty()) line += ": " + shownLine(run.firstWrong);
  return line;
}

std::string partReport(const partMark& part) {
  std::string report = programName(part.part) + ": " + verdictWord(part) + "\n";
  if (!part.source.empty()) report += "marked from: " + shownLine(part.source) + "\n";
  if (!part.trouble.empty()) report += "not marked: " + shownLine(part.trouble) + "\n";
  const std::string copy = copyWordsForStudent(part);
  if (!copy.empty()) report += copy + "\n";
  if (!part.firstWrong.empty()) report += "first wrong: " + shownText(part.firstWrong) + "\n";
  // The label goes by position: markProgram puts the run on the student's variant before the
  // hidden ones, and that order must stay.
  for (std::size_t i = 0; i < part.runs.size(); ++i) {
    report += "run on " + runLine(part.runs[i], i == 0) + "\n";
  }
  if (!part.compileMessages.empty()) {
    report += "compiler's messages:\n" + shownText(part.compileMessages);
    // Adds the final newline only where the messages lack one.
    if (report.back() != '\n') report += "\n";
  }
  return report;
}

}  // namespace lumaroMark
