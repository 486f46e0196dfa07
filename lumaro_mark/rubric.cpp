/*
 * Reads the points of each part from a text and scales them to a grade. readRubric starts from a
 * copy of the defaults and hands it line by line to takeLine, which changes the part named there;
 * the copy is returned only if every line was read and some points remain. scaledPoints then works
 * on any rubric.
 */
#include "rubric.h"

#include <charconv>
#include <cmath>

namespace lumaroMark {
namespace {

// The words are views into the line and last only as long as its text. A carriage return counts as
// a blank, so files with Windows line ends read the same.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = line.find_first_of(" \t\r", start);
    words.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return words;
}

std::optional<double> pointsOf(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be the number, so "1.5x" is refused. from_chars also reads "inf" and
  // "nan", which the finite check turns away.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
      value < 0) {
    return std::nullopt;
  }
  return value;
}

std::optional<int64_t> slotsOf(std::string_view word) {
  constexpr int64_t mostSlots = 100000;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 1 || value > mostSlots) {
    return std::nullopt;
  }
  return value;
}

// Gives takeLine a part it can write to; the pointer holds as long as the vector is not changed.
rubricPart* partNamed(rubric& given, std::string_view part) {
  for (rubricPart& each : given.parts) {
    if (each.part == part) return &each;
  }
  return nullptr;
}

// Takes one line of a rubric file; the reason it cannot be read, or empty.
std::string takeLine(std::string_view line, rubric& read) {
  const std::vector<std::string_view> words = wordsOf(line);
  if (words.empty() || words[0].starts_with('#')) return {};
  rubricPart* part = partNamed(read, words[0]);
  if (part == nullptr) {
    return "unknown part; one of pt1b, pt1ab, pt1c, trace5, trace6, rtt-table";
  }
  if (words.size() < 2) return "the part's points are missing";
  const std::optional<double> points = pointsOf(words[1]);
  if (!points) return "the points are no number of 0 or more, such as 2 or 1.5";
  // Stored before the rest of the line is checked; on a later error readRubric drops the whole
  // copy. If a part is named on two lines, the later points hold.
  part->points = *points;
  // Without a third word the minimum slots stay as they were.
  if (words.size() == 2) return {};
  if (part->part != trace5Part) return "minimum slots are for trace5 alone";
  const std::optional<int64_t> slots = slotsOf(words[2]);
  if (!slots) return "the minimum slots are no whole number from 1 to 100000";
  part->minimumSlots = *slots;
  return words.size() == 3 ? std::string() : "more than part, points and minimum slots";
}

}  // namespace

// The points add up to 10.
rubric defaultRubric() {
  return {{{std::string(pt1bPart), 2, 0},
           {std::string(pt1abPart), 2, 0},
           {std::string(pt1cPart), 2, 0},
           {std::string(trace5Part), 1, defaultTrace5Slots},
           {std::string(trace6Part), 1, 0},
           {std::string(rttTablePart), 2, 0}}};
}

std::optional<rubric> readRubric(std::string_view text, const rubric& defaults,
                                 std::string& problem) {
  rubric read = defaults;
  int64_t lineNumber = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    const std::string why = takeLine(line, read);
    if (!why.empty()) {
      problem = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    }
  }
  double sum = 0;
  for (const rubricPart& part : read.parts) sum += part.points;
  // The sum is the divisor in scaledPoints, so a rubric without points is refused here.
  if (sum <= 0) {
    problem = "every part has 0 points";
    return std::nullopt;
  }
  return read;
}

const rubricPart* partNamed(const rubric& given, std::string_view part) {
  for (const rubricPart& each : given.parts) {
    if (each.part == part) return &each;
  }
  return nullptr;
}

// With the default rubric and a maximum grade of 20, pt1b gets 2 / 10 * 20 = 4. An unknown part
// gets 0.
double scaledPoints(const rubric& given, std::string_view part, double maximumGrade) {
  double sum = 0;
  for (const rubricPart& each : given.parts) sum += each.points;
  const rubricPart* named = partNamed(given, part);
  if (named == nullptr || sum <= 0) return 0;
  return named->points / sum * maximumGrade;
}

}  // namespace lumaroMark
