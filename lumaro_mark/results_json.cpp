/*
 * Writes a student's marks as JSON text, built by hand with a fixed layout. resultsJson works out
 * the total, resultTests turns the parts into test entries, and appendTest prints each one. Grades
 * stay whole hundredths until they are printed, so adding them brings no rounding error, and
 * strings go through jsonString.
 */
#include "results_json.h"

#include <vector>

#include "grade_shares.h"
#include "marking_words.h"
#include "part_report.h"
#include "shown_text.h"

namespace lumaroMark {
namespace {

constexpr std::string_view hexadecimalDigits = "0123456789abcdef";

// Score and maximum are in hundredths of a grade.
struct resultTest {
  std::string name;
  int64_t score;
  int64_t maximum;
  bool passed;
  std::string output;
};

std::vector<resultTest> resultTests(const studentMark& student, int64_t maximum) {
  std::vector<resultTest> tests;
  // Without parts, one failed test carries the whole maximum, so the maxima still add up and the
  // list is not empty.
  if (student.parts.empty()) {
    tests.push_back({"lumaro-mark", 0, maximum, false, std::string(nothingHandedIn) + "\n"});
    return tests;
  }
  const std::vector<partShare> shares = partShares(student, maximum);
  for (std::size_t i = 0; i < student.parts.size(); ++i) {
    const partMark& part = student.parts[i];
    // The shares are in the order of the parts, so one index serves both. A part with trouble is
    // failed even if it is marked right.
    tests.push_back({programName(shownLine(part.part)), shares[i].score, shares[i].maximum,
                     part.right && part.trouble.empty(), partReport(part)});
  }
  return tests;
}

void appendTest(std::string& out, const resultTest& test) {
  out += "    {\n";
  out += "      \"name\": " + jsonString(test.name) + ",\n";
  out += "      \"score\": " + hundredthsText(test.score) + ",\n";
  out += "      \"max_score\": " + hundredthsText(test.maximum) + ",\n";
  out += "      \"status\": " + jsonString(test.passed ? "passed" : "failed") + ",\n";
  out += "      \"output\": " + jsonString(test.output) + "\n";
  out += "    }";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20U) {
          out += "\\u00";
          out += hexadecimalDigits[byte >> 4U];
          out += hexadecimalDigits[byte & 0xFU];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string resultsJson(const studentMark& student, double maximumGrade) {
  const int64_t maximum = hundredths(maximumGrade);
  const int64_t score = student.parts.empty() ? 0 : gradeHundredths(student, maximum);
  const std::vector<resultTest> tests = resultTests(student, maximum);
  std::string out = "{\n  \"score\": " + hundredthsText(score) + ",\n";
  out += "  \"output\": " +
         jsonString(student.handedIn
                        ? "grade " + hundredthsText(score) + " of " + hundredthsText(maximum)
                        : std::string(nothingHandedIn)) +
         ",\n";
  out += "  \"tests\": [\n";
  for (std::size_t i = 0; i < tests.size(); ++i) {
    appendTest(out, tests[i]);
    // JSON allows no comma after the last entry, so appendTest leaves the separator to this loop.
    out += i + 1 < tests.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace lumaroMark
