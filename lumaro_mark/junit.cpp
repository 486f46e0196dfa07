/*
 * Flattens the marks into one list of test cases, students first and the class's own troubles
 * last, and only then writes the XML. The list has to be complete before the first element is
 * written, since the counts stand in the opening tags; taking them from the same list keeps them
 * equal to the cases that follow. Sets of taken names, one for the class names and one for the
 * cases within each class name, keep every pair unique.
 */
#include "junit.h"

#include <set>
#include <vector>

#include "grade_shares.h"
#include "marking_words.h"
#include "part_report.h"
#include "shown_text.h"
#include "svg_writer.h"

namespace lumaroMark {
namespace {

using svg::escaped;

enum class caseResult { passed, failed, error, skipped };

struct testCase {
  std::string classname;
  std::string name;
  caseResult result;
  std::string message;  // one line
  std::string details;  // the part's report
};

// The student as the reports name a class: the name and the worksheet's identifier, which
// tells two students of one name apart.
std::string studentName(const studentMark& student) {
  const std::string name = shownLine(student.fullName);
  std::string identifier = shownLine(student.identifier);
  // Without a name, or with one equal to the identifier, the identifier stands alone rather than
  // twice.
  if (name.empty() || name == identifier) return identifier;
  return name + " (" + identifier + ")";
}

// The name, or with " 2", " 3" ... after it where that name is taken already.
std::string uniqueName(const std::string& name, std::set<std::string>& taken) {
  std::string candidate = name;
  // insert both tests and reserves the candidate, so a number already in use is passed over: with
  // "Ann" and "Ann 2" taken, the next "Ann" becomes "Ann 3".
  for (int i = 2; !taken.insert(candidate).second; ++i) candidate = name + " " + std::to_string(i);
  return candidate;
}

void addStudentCases(std::vector<testCase>& cases, const studentMark& student,
                     std::set<std::string>& classnames) {
  const std::string classname = uniqueName(studentName(student), classnames);
  std::set<std::string> names;
  // A student without parts still gets one case, or the report would not show the student at all.
  if (student.parts.empty()) {
    cases.push_back(
        {classname, "lumaro-mark", caseResult::skipped, std::string(nothingHandedIn), ""});
  }
  for (const partMark& part : student.parts) {
    testCase each{classname, uniqueName(programName(shownLine(part.part)), names),
                  caseResult::passed, faultLine(part), partReport(part)};
    // The order decides: trouble makes a part an error even where nothing was handed in, and a
    // part of a student who handed in nothing is skipped, not failed, though it is not right.
    if (!part.trouble.empty()) {
      each.result = caseResult::error;
    } else if (!student.handedIn) {
      each.result = caseResult::skipped;
      each.message = nothingHandedIn;
    } else if (!part.right) {
      each.result = caseResult::failed;
    }
    cases.push_back(std::move(each));
  }
  // These share the set of names with the parts, so a second trouble becomes "marking 2".
  for (const std::string& trouble : student.troubles) {
    cases.push_back({classname, uniqueName("marking", names), caseResult::error, shownLine(trouble),
                     shownText(trouble)});
  }
}

std::size_t countOf(const std::vector<testCase>& cases, caseResult result) {
  std::size_t count = 0;
  for (const testCase& each : cases) count += each.result == result ? 1 : 0;
  return count;
}

void appendCase(std::string& out, const testCase& each) {
  out += "    <testcase classname=\"" + escaped(each.classname) + "\" name=\"" +
         escaped(each.name) + "\"";
  // A passed case is an empty element; its message and report are dropped here.
  if (each.result == caseResult::passed) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  // Passed has returned above, so the default branch is the skipped one, which carries a message
  // but no report.
  switch (each.result) {
    case caseResult::failed:
      out += "      <failure message=\"" + escaped(each.message) + "\" type=\"wrong\">" +
             escaped(each.details) + "</failure>\n";
      break;
    case caseResult::error:
      out += "      <error message=\"" + escaped(each.message) + "\" type=\"not marked\">" +
             escaped(each.details) + "</error>\n";
      break;
    default: out += "      <skipped message=\"" + escaped(each.message) + "\"/>\n";
  }
  out += "    </testcase>\n";
}

}  // namespace

std::string junitXml(const classMarks& marks) {
  std::vector<testCase> cases;
  std::set<std::string> classnames;
  // The students take their class names before "class" is claimed, so a student shown as "class"
  // keeps that name and the class's troubles go under "class 2".
  for (const studentMark& student : marks.students) addStudentCases(cases, student, classnames);
  // What belongs to no student: errors of the class as a whole.
  const std::string classname = uniqueName("class", classnames);
  std::set<std::string> names;
  for (const std::string& trouble : marks.troubles) {
    cases.push_back({classname, uniqueName("marking", names), caseResult::error, shownLine(trouble),
                     shownText(trouble)});
  }
  // tests counts every case, whatever its result: three passed, one failed and one skipped give
  // tests="5" failures="1" errors="0", and skipped="1" on the inner element alone.
  const std::string counts = "tests=\"" + std::to_string(cases.size()) + "\" failures=\"" +
                             std::to_string(countOf(cases, caseResult::failed)) + "\" errors=\"" +
                             std::to_string(countOf(cases, caseResult::error)) + "\"";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"lumaro-mark\" " + counts + ">\n";
  out += "  <testsuite name=\"lumaro-mark\" " + counts + " skipped=\"" +
         std::to_string(countOf(cases, caseResult::skipped)) + "\">\n";
  for (const testCase& each : cases) appendCase(out, each);
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace lumaroMark
