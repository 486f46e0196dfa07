// The rubric: the points of each part of the exercise, and for backoff-trace5, whose run has
// no end of its own, the slots its output must reach. The defaults hold unless a rubric file
// says otherwise; the points are scaled to the worksheet's maximum grade.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaroMark {

// The parts, in the order the outputs list them.
inline constexpr std::string_view pt1bPart = "pt1b";
inline constexpr std::string_view pt1abPart = "pt1ab";
inline constexpr std::string_view pt1cPart = "pt1c";
inline constexpr std::string_view trace5Part = "trace5";
inline constexpr std::string_view trace6Part = "trace6";
inline constexpr std::string_view rttTablePart = "rtt-table";

struct rubricPart {
  std::string part;
  double points;         // as the rubric gives them, before scaling
  int64_t minimumSlots;  // trace5: the slots the output is checked to; 0 for the others
};

struct rubric {
  std::vector<rubricPart> parts;  // in the order above
};

// backoff-trace5's output is checked over its first slots, 0 to this one less.
inline constexpr int64_t defaultTrace5Slots = 50;

// pt1b, pt1ab, pt1c and rtt-table 2 points each, trace5 and trace6 1 each.
rubric defaultRubric();

// The rubric of a file's text: one "part points [minimum-slots]" a line; empty lines and lines
// starting with # are skipped. A part the file leaves out keeps its default. The message of a
// line that cannot be read, "line N: why", in problem.
std::optional<rubric> readRubric(std::string_view text, const rubric& defaults,
                                 std::string& problem);

// The part of that name, or nullptr.
const rubricPart* partNamed(const rubric& given, std::string_view part);

// Each part's share of the maximum grade: its points over the rubric's sum, times the maximum.
double scaledPoints(const rubric& given, std::string_view part, double maximumGrade);

}  // namespace lumaroMark
