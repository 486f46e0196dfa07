#include "class_statistics.h"

#include <algorithm>
#include <map>
#include <utility>

#include "grade_shares.h"
#include "marking_words.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

constexpr int64_t bandCount = 10;

}  // namespace

gradeDistribution distributionOf(const classMarks& marks) {
  const int64_t maximum = maximumHundredths(marks);
  gradeDistribution distribution;
  for (int64_t band = 0; band < bandCount; ++band) {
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
    if (band == distribution.bands.end()) band = std::prev(distribution.bands.end());
    ++band->students;
  }
  distribution.handedIn = grades.size();
  if (!grades.empty()) {
    std::sort(grades.begin(), grades.end());
    // An even count has two middle grades: their mean, a half hundredth rounded up.
    const std::size_t upper = grades.size() / 2;
    distribution.median =
        grades.size() % 2 == 1 ? grades[upper] : (grades[upper - 1] + grades[upper] + 1) / 2;
  }
  return distribution;
}

std::vector<sharedMistake> commonestFirstWrongLines(const classMarks& marks, std::size_t limit) {
  std::vector<sharedMistake> mistakes;
  std::map<std::pair<std::string, std::string>, std::size_t> indexOf;
  for (const studentMark& student : marks.students) {
    std::map<std::pair<std::string, std::string>, bool> counted;
    for (const partMark& part : student.parts) {
      if (part.right || part.firstWrong.empty() || !copyWordsForTeacher(part).empty()) continue;
      std::pair<std::string, std::string> key{programName(shownLine(part.part)),
                                              shownLine(part.firstWrong)};
      if (counted[key]) continue;
      counted[key] = true;
      const auto [at, added] = indexOf.try_emplace(key, mistakes.size());
      if (added) mistakes.push_back({key.first, key.second, 0});
      ++mistakes[at->second].students;
    }
  }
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
      if (std::find(names.begin(), names.end(), part.part) == names.end()) {
        names.push_back(part.part);
      }
    }
  }
  return names;
}

}  // namespace lumaroMark
