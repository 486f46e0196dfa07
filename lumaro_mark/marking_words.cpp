/*
 * Turns marks into the fixed phrases the outputs share. verdictOf decides a part's state, and
 * faultLine tests the same conditions in the same order, with isCopy behind both and behind the
 * copy texts, so verdict and reason agree. The functions only read their arguments and need no
 * order of calls. troublesOf returns raw text, which its caller has to make fit for display.
 */
#include "marking_words.h"

#include <algorithm>
#include <array>
#include <utility>

#include "shown_text.h"

namespace lumaroMark {
namespace {

// The size has to match the rows: a larger one would compile and leave pairs of empty names at the
// end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> programOfPart = {{
    {"pt1b", "pt1b-solver"},
    {"pt1ab", "pt1ab-solver"},
    {"pt1c", "pt1c-solver"},
    {"trace5", "backoff-trace5"},
    {"trace6", "backoff-trace6"},
    {"rtt-table", "rtt-table"},
}};

// A right part is never a copy, even if a copy field is set.
bool isCopy(const partMark& part) {
  return !part.right && (!part.copiedVariant.empty() || part.rightForExample);
}

// The first run of a program that was not right, or none.
const programRun* firstWrongRun(const partMark& part) {
  for (const programRun& run : part.runs) {
    // Both tests are needed, because a run can be judged right on the output it gave before a
    // limit stopped it. The pointer leads into part.runs and lasts only as long as the part does.
    if (!run.right || run.end != runEnd::finished) return &run;
  }
  return nullptr;
}

}  // namespace

std::string programName(std::string_view part) {
  for (const auto& [name, program] : programOfPart) {
    if (name == part) return std::string(program);
  }
  return std::string(part);
}

std::vector<std::string> troublesOf(const studentMark& student) {
  std::vector<std::string> troubles = student.troubles;
  for (const partMark& part : student.parts) {
    if (part.trouble.empty()) continue;
    // With the colon in front, the match covers the whole text after a name: "pt1b.c: no box"
    // silences a part's "no box", but not a part's "box".
    const std::string said = ": " + part.trouble;
    // Searches the student's own list, not the growing one, so two parts with the same trouble
    // each keep their line.
    if (std::none_of(student.troubles.begin(), student.troubles.end(),
                     [&](const std::string& trouble) { return trouble.ends_with(said); })) {
      troubles.push_back(programName(part.part) + ": " + part.trouble);
    }
  }
  return troubles;
}

std::string runEndWords(runEnd end) {
  switch (end) {
    case runEnd::finished: return "ran to its end";
    case runEnd::nonZeroExit: return "exited with a status other than 0";
    case runEnd::crashed: return "crashed (ended by a signal)";
    case runEnd::cpuLimit: return "stopped at the CPU time limit";
    case runEnd::wallLimit: return "stopped at the wall-clock limit";
    case runEnd::outputLimit: return "stopped at the output size limit";
    case runEnd::memoryLimit: return "stopped at the memory limit";
    case runEnd::processLimit: return "stopped at the process limit";
    case runEnd::notRun: return "not run";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new one lacks its words.
  return "not run";
}

// A new limit has to be added here by hand, as no switch would bring a warning.
bool endedByLimit(runEnd end) {
  return end == runEnd::cpuLimit || end == runEnd::wallLimit || end == runEnd::outputLimit ||
         end == runEnd::memoryLimit || end == runEnd::processLimit;
}

partVerdict verdictOf(const partMark& part) {
  // Comes first because a refused program is marked as handed in and has a trouble as well.
  if (!part.trouble.empty()) return partVerdict::notMarked;
  if (!part.handedIn) return partVerdict::notHandedIn;
  if (part.right) return partVerdict::right;
  return isCopy(part) ? partVerdict::otherNumbers : partVerdict::wrong;
}

std::string verdictWords(partVerdict verdict) {
  switch (verdict) {
    case partVerdict::right: return "right";
    case partVerdict::wrong: return "wrong";
    case partVerdict::otherNumbers: return "not your variant";
    case partVerdict::notHandedIn: return "not handed in";
    case partVerdict::notMarked: return "not marked";
  }
  return "not marked";
}

std::string verdictWord(const partMark& part) { return verdictWords(verdictOf(part)); }

std::string copyWordsForStudent(const partMark& part) {
  if (!isCopy(part)) return "";
  if (!part.copiedVariant.empty()) return "right for another student's variant, not yours";
  return "right for the example file, not your variant";
}

std::string copyWordsForTeacher(const partMark& part) {
  if (!isCopy(part)) return "";
  // A matching variant outweighs the example file when both are set, as in the student's text.
  if (part.copiedVariant.empty()) return "right for the example file, not the variant";
  std::string words = "right for variant " + shownLine(part.copiedVariant);
  if (!part.copiedFrom.empty()) words += ", which is " + shownLine(part.copiedFrom) + "'s";
  return words;
}

std::string faultLine(const partMark& part) {
  if (!part.trouble.empty()) return shownLine(part.trouble);
  if (!part.handedIn) return "nothing handed in for this part";
  if (part.right) return "";
  if (isCopy(part)) return copyWordsForStudent(part);
  // scoreRuns copies the first wrong run's line up to the part, so the runs are searched only when
  // that line is empty.
  if (!part.firstWrong.empty()) return shownLine(part.firstWrong);
  const programRun* run = firstWrongRun(part);
  // Keeps the line from being empty, which would read as a right part.
  if (run == nullptr) return "wrong";
  std::string line = "run on " + shownLine(run->variant) + ": " + runEndWords(run->end);
  if (!run->firstWrong.empty()) line += "; " + shownLine(run->firstWrong);
  return line;
}

}  // namespace lumaroMark
