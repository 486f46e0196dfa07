/*
 * Sums up the marks of a class in three independent ways: how the grades spread, which mistakes
 * most students share, and which parts occur. Grades are whole hundredths throughout, so bands and
 * median need no floating point. Mistakes are grouped by program and by their rule with the
 * numbers taken out, since each variant has its own values.
 */
#include "class_statistics.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <utility>

#include "grade_shares.h"
#include "marking_words.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

constexpr int64_t bandCount = 10;

// The cast is needed because std::isdigit is undefined for a negative char, as bytes beyond ASCII
// can be.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The rule with each number in it (a value, a gain, a row, with its sign and decimals) as "#":
// the same words for a mistake made on any variant.
std::string withoutNumbers(std::string_view rule) {
  const auto digitAt = [&](std::size_t at) { return at < rule.size() && isDigit(rule[at]); };
  const auto pointAt = [&](std::size_t at) {
    return at < rule.size() && (rule[at] == '.' || rule[at] == ',') && digitAt(at + 1);
  };
  std::string kept;
  for (std::size_t i = 0; i < rule.size();) {
    const bool withSign = (rule[i] == '-' || rule[i] == '+') && digitAt(i + 1);
    if (!withSign && !digitAt(i)) {
      kept += rule[i++];
      continue;
    }
    // "gain -3.50 in row 12." becomes "gain # in row #.": the sign and the inner point are
    // swallowed, but the last point has no digit after it and stays. A sign right after a number
    // starts a new one, so "4-3" gives "##".
    for (i += withSign ? 1 : 0; digitAt(i) || pointAt(i);) ++i;
    kept += '#';
  }
  return kept;
}

}  // namespace

gradeDistribution distributionOf(const classMarks& marks) {
  const int64_t maximum = maximumHundredths(marks);
  gradeDistribution distribution;
  for (int64_t band = 0; band < bandCount; ++band) {
    // Multiplying before dividing makes each band start where the one before ends, and the last
    // end exactly at the maximum: 1005 gives bounds 0, 100, 201 and so on to 1005.
    distribution.bands.push_back({maximum * band / bandCount, maximum * (band + 1) / bandCount, 0});
  }
  std::vector<int64_t> grades;
  for (const studentMark& student : marks.students) {
    if (!student.handedIn) {
      ++distribution.nothingHandedIn;
      continue;
    }
    const int64_t grade = gradeHundredths(student, maximum);
    grades.push_back(grade);
    auto band = std::find_if(distribution.bands.begin(), distribution.bands.end(),
                             [&](const gradeBand& each) { return grade < each.to; });
    // The upper bound is exclusive, so a full grade lies below no band's end and is put in the
    // last one.
    if (band == distribution.bands.end()) band = std::prev(distribution.bands.end());
    ++band->students;
  }
  distribution.handedIn = grades.size();
  if (!grades.empty()) {
    std::sort(grades.begin(), grades.end());
    // An even count has two middle grades: their mean, a half hundredth rounded up.
    const std::size_t upper = grades.size() / 2;
    // Grades 701 and 704 in the middle give (701 + 704 + 1) / 2 = 703.
    distribution.median =
        grades.size() % 2 == 1 ? grades[upper] : (grades[upper - 1] + grades[upper] + 1) / 2;
  }
  return distribution;
}

std::vector<sharedMistake> commonestMistakes(const classMarks& marks, std::size_t limit) {
  std::vector<sharedMistake> mistakes;
  std::map<std::pair<std::string, std::string>, std::size_t> indexOf;
  for (const studentMark& student : marks.students) {
    // Fresh for each student, so a mistake repeated in several parts of one program counts that
    // student once.
    std::map<std::pair<std::string, std::string>, bool> counted;
    for (const partMark& part : student.parts) {
      if (part.right || part.firstWrong.empty() || !copyWordsForTeacher(part).empty()) continue;
      const std::string& rule = part.firstWrongRule.empty() ? part.firstWrong : part.firstWrongRule;
      std::pair<std::string, std::string> key{programName(shownLine(part.part)),
                                              withoutNumbers(rule)};
      if (counted[key]) continue;
      counted[key] = true;
      // The size is taken before the push below, so it is the index the new entry will get. The
      // entry shows the rule as first met, with that student's numbers.
      const auto [at, added] = indexOf.try_emplace(key, mistakes.size());
      if (added) {
        const bool ruleKnown = !part.firstWrongRule.empty();
        mistakes.push_back({key.first, shownLine(rule),
                            ruleKnown ? shownLine(part.firstWrong) : std::string(), 0});
      }
      ++mistakes[at->second].students;
    }
  }
  // Sorting breaks the indexes in indexOf, so it must follow all counting; ties keep the order in
  // which they were first met.
  std::stable_sort(
      mistakes.begin(), mistakes.end(),
      [](const sharedMistake& a, const sharedMistake& b) { return a.students > b.students; });
  if (mistakes.size() > limit) mistakes.resize(limit);
  return mistakes;
}

std::vector<std::string> partNames(const classMarks& marks) {
  std::vector<std::string> names;
  for (const studentMark& student : marks.students) {
    for (const partMark& part : student.parts) {
      // The names keep the order of first appearance, which a set would lose.
      if (std::find(names.begin(), names.end(), part.part) == names.end()) {
        names.push_back(part.part);
      }
    }
  }
  return names;
}

}  // namespace lumaroMark
