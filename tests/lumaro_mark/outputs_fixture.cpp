#include "outputs_fixture.h"

#include <vector>

namespace outputsFixture {
namespace {

using lumaroMark::classMarks;
using lumaroMark::partMark;
using lumaroMark::programRun;
using lumaroMark::runEnd;
using lumaroMark::studentMark;

// The step-through page of a wrong trace, as the checker writes it, cut to what shows that it
// is carried whole: its own script, and a quote and an ampersand to escape.
const std::string stepPage =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><title>pt1b &amp; steps</title></head>\n"
    "<body data-step=\"3\"><p id=\"current\">slot 3: it's wrong</p>\n"
    "<script>document.body.dataset.ready = 'yes';</script>\n</body></html>\n";

partMark handWork(const std::string& part, double maximum, bool right) {
  partMark mark;
  mark.part = part;
  mark.source = part == "pt1b" ? "P1B.txt" : part + ".txt";
  mark.handedIn = true;
  mark.maxPoints = maximum;
  mark.points = right ? maximum : 0;
  mark.right = right;
  return mark;
}

studentMark student(const std::string& number, const std::string& name, const std::string& email,
                    const std::string& variant) {
  studentMark mark;
  mark.identifier = "Participant " + number;
  mark.number = number;
  mark.fullName = name;
  mark.email = email;
  mark.variant = variant;
  mark.handedIn = true;
  return mark;
}

// A right pt1b trace (2 of 4 points) and a pt1c program (2 points) of three runs.
studentMark rightStudent() {
  studentMark ana = student("41", "Ana García", "s01@example.org", "001");
  ana.parts.push_back(handWork("pt1b", 2, true));
  partMark program = handWork("pt1c", 2, true);
  program.source = "solver.c";
  program.program = true;
  program.runs = {{"001", true, runEnd::finished, "", {}},
                  {"hidden 1", true, runEnd::finished, "", {}},
                  {"hidden 2", true, runEnd::finished, "", {}}};
  ana.parts.push_back(program);
  ana.grade = 4;
  return ana;
}

studentMark wrongStudent() {
  studentMark bob = student("7", copiedFromName, "s02@example.org", "002");
  partMark trace = handWork("pt1b", 2, false);
  trace.firstWrong =
      "line 4: Station 2: backing off to slot 3  collisions: 1\nwrong: slot 2\nwhy: 53 mod 2 = 1";
  trace.firstWrongRule =
      "the slot a station backs off to is the slot of its collision, plus 1, "
      "plus the next number mod 2 to the power of its collision count";
  trace.explained = "Checking time slot: 1\n\tStation 2: backing off to slot 3  collisions: 1\n";
  trace.stepPage = stepPage;
  bob.parts.push_back(trace);
  partMark program = handWork("pt1c", 2, false);
  program.source = "solver.cpp";
  program.program = true;
  program.points = 2.0 / 3.0 * 2;
  program.runs = {{"002", true, runEnd::finished, "", {}},
                  {"hidden 1", false, runEnd::finished, "line 9: slot 12, due slot 11", {}},
                  {"hidden 2", true, runEnd::finished, "", {}}};
  program.compileMessages = "solver.cpp:3:5: warning: unused variable 'x' [-Wunused-variable]\n";
  bob.parts.push_back(program);
  bob.grade = program.points;
  return bob;
}

// Right for Bob Ray's variant, not for her own; her name has "_" and "'", and she handed a
// draft in.
studentMark copyStudent() {
  studentMark zoe = student("262", "Zoë O'Neill_Jr", "s03@example.org", "003");
  zoe.draft = true;
  partMark trace = handWork("pt1b", 2, false);
  trace.firstWrong =
      "line 4: Station 2: backing off to slot 3  collisions: 1\nwrong: slot 2\nwhy: 53 mod 2 = 1";
  trace.copiedVariant = "002";
  trace.copiedFrom = copiedFromName;
  trace.stepPage = stepPage;
  zoe.parts.push_back(trace);
  partMark example = handWork("pt1c", 2, false);
  example.firstWrong = "line 2: Station 1: backing off to slot 1  collisions: 1";
  example.rightForExample = true;
  zoe.parts.push_back(example);
  zoe.grade = 0;
  return zoe;
}

studentMark absentStudent() {
  studentMark eve = student("3", "Eve Moss", "s04@example.org", "004");
  eve.handedIn = false;
  partMark trace = handWork("pt1b", 2, false);
  trace.handedIn = false;
  trace.source.clear();
  partMark program = trace;
  program.part = "pt1c";
  eve.parts = {trace, program};
  return eve;
}

// A program that ran out of CPU time after printing an escape sequence, a carriage return and
// bytes that are not UTF-8; its file name, a line and the compiler's messages hold a <script>.
studentMark hostileStudent() {
  studentMark finn = student("1015", std::string("Finn ") + scriptText, "s05@example.org", "005");
  finn.parts.push_back(handWork("pt1b", 2, false));
  finn.parts.back().source = std::string(scriptText) + ".txt";
  finn.parts.back().firstWrong = std::string("line 1: ") + scriptText + " is no line of a trace";
  partMark program = handWork("pt1c", 2, false);
  program.source = std::string("bad\xff\xfe") + scriptText + ".c";
  program.program = true;
  program.runs = {{"005", false, runEnd::cpuLimit, "line 1: \x1b[31mred\r\x01 \xc3( \xff", {}},
                  {"hidden 1", false, runEnd::outputLimit, "", {}}};
  program.compileMessages = std::string("bad.c:1:1: error: ") + scriptText + " \x07\n";
  finn.parts.push_back(program);
  finn.troubles.push_back(std::string("archive.zip: ") + scriptText + ": skipped, a link");
  finn.grade = 0;
  return finn;
}

const std::string header =
    "Identifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum grade\",\"Grade can be "
    "changed\",\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n";

// A row as the download writes it: everything up to the Grade cell, and from the maximum grade
// to the Last modified (grade) cell.
struct worksheetRowText {
  std::string beforeGrade;
  std::string afterGrade;
};

std::vector<worksheetRowText> rowTexts() {
  const std::string submitted = ",\"Submitted for grading -  - \",";
  const std::string after = ",10.00,Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,";
  return {
      {"\"Participant 41\",\"Ana García\",s01@example.org" + submitted, after},
      {"\"Participant 7\",\"Bob Ray\",s02@example.org" + submitted, after},
      {"\"Participant 262\",\"Zoë O'Neill_Jr\",s03@example.org,\"Draft (not submitted) -  - \",",
       after},
      {"\"Participant 3\",\"Eve Moss\",s04@example.org" + submitted, ",10.00,Yes,-,-,"},
      {"\"Participant 1015\",\"Finn <script>alert(1)</script>\",s05@example.org" + submitted,
       after},
  };
}

}  // namespace

classMarks fixtureClass() {
  classMarks marks;
  marks.maximumGrade = 10;
  marks.students = {rightStudent(), wrongStudent(), copyStudent(), absentStudent(),
                    hostileStudent()};
  marks.troubles.push_back(std::string("Mallory ") + scriptText +
                           "_99_assignsubmission_file: no row of the worksheet");
  // The rubric's two parts are scaled to the maximum grade of 10: 5 points each.
  for (studentMark& each : marks.students) {
    each.grade *= 2.5;
    for (partMark& part : each.parts) {
      part.points *= 2.5;
      part.maxPoints *= 2.5;
    }
  }
  return marks;
}

std::string worksheetWith(const std::vector<filledCells>& cells) {
  std::string sheet = "\xEF\xBB\xBF" + header;
  const std::vector<worksheetRowText> rows = rowTexts();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const filledCells filled = i < cells.size() ? cells[i] : filledCells{};
    sheet += rows[i].beforeGrade + filled.grade + rows[i].afterGrade + filled.feedback + "\n";
  }
  return sheet;
}

std::string fixtureWorksheet() { return worksheetWith({}); }

}  // namespace outputsFixture
