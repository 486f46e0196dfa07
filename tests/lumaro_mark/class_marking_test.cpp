// lumaro-mark as a teacher runs it: a fixture class in the platform's own formats marked into
// OUT. The worksheet keeps every byte but its two columns; copies are told with the owner to
// the teacher and without to the student; what cannot be matched is reported and the others
// still marked; the same inputs give the same bytes; nothing is written outside OUT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "class_fixture.h"
#include "run_program.h"
#include "worksheet.h"
#include "zip_listing.h"
#include "zip_writer.h"

namespace {

using markFixture::handedIn;

// The worksheet with its Grade and Feedback comments cells taken out, row by row.
std::string withoutMarks(const moodle::worksheet& sheet) {
  std::string kept;
  std::size_t from = 0;
  for (const std::vector<moodle::cellSpan>& row : sheet.cells) {
    for (const std::size_t column : {sheet.columns.grade, sheet.columns.feedbackComments}) {
      kept += sheet.bytes.substr(from, row[column].begin - from);
      from = row[column].end;
    }
  }
  return kept + sheet.bytes.substr(from);
}

std::string cellOf(const moodle::worksheet& sheet, std::size_t row, std::size_t column) {
  const moodle::cellSpan span = sheet.cells[row][column];
  return sheet.bytes.substr(span.begin, span.end - span.begin);
}

// Ana hands in her own traces, Bob Ana's trace, Zoë her pt1c report under a name that says
// nothing, Dan nothing.
std::vector<handedIn> handWorkOf(const harness::scratchDirectory& folder) {
  return {{"41", "pt1b-solver.txt", markFixture::setFile(folder, "001/pt1b-solver.txt")},
          {"41", "work/pt1ab.txt", markFixture::setFile(folder, "001/pt1ab-solver.txt")},
          {"7", "pt1b-solver.txt", markFixture::setFile(folder, "001/pt1b-solver.txt")},
          {"262", "answer.txt", markFixture::setFile(folder, "003/pt1c-solver.txt")}};
}

// The set is made first: the hand work is taken from it.
void writeHandWorkClass(const harness::scratchDirectory& folder) {
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  markFixture::writeClass(folder, markFixture::fixtureStudents(), handWorkOf(folder));
}

TEST(classMarking, HandWorkIsMarkedIntoTheWorksheetKeepingEveryOtherByte) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const moodle::worksheet given = moodle::parseWorksheet(folder.read("worksheet.csv"), "given");
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(withoutMarks(filled), withoutMarks(given));
  const char* grades[] = {"4.00", "0.00", "2.00", ""};
  for (std::size_t row = 0; row < std::size(grades); ++row) {
    EXPECT_EQ(cellOf(filled, row, filled.columns.grade), grades[row]) << row;
  }
  EXPECT_EQ(cellOf(filled, 3, filled.columns.feedbackComments), "");
  for (const char* output : {"feedback.zip", "summary.html", "summary.tsv", "junit.xml",
                             "results/41.json", "results/7.json", "results/262.json"}) {
    EXPECT_TRUE(std::filesystem::exists(folder.path / "out" / output)) << output;
  }
}

TEST(classMarking, ACopyNamesItsOwnerToTheTeacherAlone) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  ASSERT_EQ(markFixture::markClass(folder).exitStatus, 0);
  EXPECT_NE(folder.read("out/summary.tsv").find("right for variant 001, which is Ana García's"),
            std::string::npos);
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  const std::string bobsComment = cellOf(filled, 1, filled.columns.feedbackComments);
  EXPECT_NE(bobsComment.find("right for another student"), std::string::npos) << bobsComment;
  EXPECT_EQ(bobsComment.find("Ana"), std::string::npos) << bobsComment;
  EXPECT_EQ(bobsComment.find("001"), std::string::npos) << bobsComment;
}

TEST(classMarking, TheSameInputsGiveTheSameBytesWhateverTheJobs) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  ASSERT_EQ(markFixture::markClass(folder, {"--jobs", "1"}).exitStatus, 0);
  const auto first = harness::filesUnder(folder.path / "out");
  std::filesystem::remove_all(folder.path / "out");
  ASSERT_EQ(markFixture::markClass(folder, {"--jobs", "4"}).exitStatus, 0);
  EXPECT_EQ(harness::filesUnder(folder.path / "out"), first);
}

TEST(classMarking, NothingIsWrittenOutsideOut) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  auto before = harness::filesUnder(folder.path);
  ASSERT_EQ(markFixture::markClass(folder).exitStatus, 0);
  auto after = harness::filesUnder(folder.path);
  std::erase_if(after, [](const auto& file) { return file.first.starts_with("out/"); });
  EXPECT_EQ(after, before);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path / "out")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

// A row whose email class.tsv lacks, two rows with one email, a folder of nobody of the
// worksheet, a class member without a row: each told, the others still marked, exit 2.
TEST(classMarking, WhatCannotBeMatchedIsReportedAndTheOthersStillMarked) {
  harness::scratchDirectory folder;
  std::vector<markFixture::student> students = markFixture::fixtureStudents();
  students.push_back({"90", "Eve Moss", "s05@example.org", ""});
  students.push_back({"91", "Finn Lee", "twin@example.org", "002"});
  students.push_back({"92", "Gil Lee", "twin@example.org", "003"});
  markFixture::writeClass(folder, students, {});
  std::vector<handedIn> files = handWorkOf(folder);
  files.push_back({"90", "pt1b-solver.txt", markFixture::setFile(folder, "001/pt1b-solver.txt")});
  files.push_back({"91", "pt1b-solver.txt", markFixture::setFile(folder, "002/pt1b-solver.txt")});
  files.push_back({"500", "pt1b-solver.txt", markFixture::setFile(folder, "002/pt1b-solver.txt")});
  markFixture::writeClass(folder, students, files);
  // Dan is in class.tsv but not in the worksheet.
  std::vector<markFixture::student> sheetStudents = students;
  sheetStudents.erase(sheetStudents.begin() + 3);
  folder.write("worksheet.csv", markFixture::worksheetText(sheetStudents));
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("not in the class list"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("two rows of the worksheet have this email"), std::string::npos);
  EXPECT_NE(run.err.find("Nobody_500_assignsubmission_file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Dan Fox"), std::string::npos) << run.err;
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "4.00");
  EXPECT_EQ(cellOf(filled, 2, filled.columns.grade), "2.00");
}

// A zip with a path out of the folder, an absolute path, a hidden file and a __MACOSX folder:
// none of them is marked or written, the student's other work is.
TEST(classMarking, PathsOutOfTheFolderAreDroppedAndTheRestMarked) {
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  std::vector<handedIn> files = handWorkOf(folder);
  const std::string trace = markFixture::setFile(folder, "001/pt1c-solver.txt");
  files.push_back({"41", "../../escaped.txt", trace});
  files.push_back({"41", "__MACOSX/pt1c.txt", trace});
  files.push_back({"41", ".hidden/pt1c.txt", trace});
  markFixture::writeClass(folder, markFixture::fixtureStudents(), files);
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "escaped.txt"));
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "4.00") << run.err;
}

// A file that is no work of any part, a text or a document, is named to the student and the
// teacher as not marked, as text, and is trouble for the teacher to look at; the rest of the
// class is marked as before.
TEST(classMarking, AFileThatIsNoWorkIsToldAsTextAndNotMarked) {
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  std::vector<handedIn> files = handWorkOf(folder);
  files.push_back({"7", "<script>alert(1)</script>.txt", "<script>alert(2)</script>\n"});
  files.push_back({"7", "report.pdf", "%PDF-1.4\n"});
  markFixture::writeClass(folder, markFixture::fixtureStudents(), files);
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("report.pdf: neither a trace, a time-out table nor a program"),
            std::string::npos)
      << run.err;
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "4.00");
  const std::string summary = folder.read("out/summary.html");
  std::string bobsPage;
  for (const zipListing::entry& entry : zipListing::entriesOf(folder.read("out/feedback.zip"))) {
    if (entry.name == "Bob Ray_7_assignfeedback_file/feedback.html") bobsPage = entry.bytes;
  }
  for (const std::string& page : {summary, bobsPage}) {
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt: neither a trace"),
              std::string::npos);
    EXPECT_NE(page.find("report.pdf: neither a trace"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  }
}

// A trace as Windows PowerShell's ">" saves it: UTF-16 with a byte-order mark.
std::string asUtf16(const std::string& ascii) {
  std::string wide = "\xFF\xFE";
  for (const char c : ascii) wide += {c, '\0'};
  return wide;
}

// A right trace saved as UTF-16 is no wrong work: its part is not marked, the student is told
// how to save it, and the teacher looks at it; beside a right trace of the part it changes
// nothing of the grade.
TEST(classMarking, ATraceSavedAsUtf16IsNotMarkedButToldHowToSaveIt) {
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  std::vector<handedIn> files = handWorkOf(folder);
  files.push_back({"41", "again/pt1b-solver.txt",
                   asUtf16(markFixture::setFile(folder, "001/pt1b-solver.txt"))});
  files.push_back(
      {"262", "pt1b-solver.txt", asUtf16(markFixture::setFile(folder, "003/pt1b-solver.txt"))});
  markFixture::writeClass(folder, markFixture::fixtureStudents(), files);
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("Participant 262: pt1b-solver.txt: not a text file: it is UTF-16 text; "
                         "save it as UTF-8 (or plain text) instead"),
            std::string::npos)
      << run.err;
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "4.00");
  EXPECT_EQ(cellOf(filled, 2, filled.columns.grade), "2.00");
  const std::vector<std::string> rows = harness::linesOf(folder.read("out/summary.tsv"));
  EXPECT_NE(rows.at(3).find("\t0.00 not marked\tnot a text file: it is UTF-16 text"),
            std::string::npos)
      << rows.at(3);
  EXPECT_EQ(rows.at(3).find("wrong"), std::string::npos) << rows.at(3);
}

TEST(classMarking, ARubricFileChangesThePoints) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  folder.write("rubric", "pt1b 5\npt1ab 5\npt1c 0\ntrace5 0\ntrace6 0\nrtt-table 0\n");
  ASSERT_EQ(markFixture::markClass(folder, {"--rubric", "rubric"}).exitStatus, 0);
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "10.00");
  EXPECT_EQ(cellOf(filled, 2, filled.columns.grade), "0.00");
}

TEST(classMarking, InputsThatCannotBeReadAreTrouble) {
  harness::scratchDirectory folder;
  writeHandWorkClass(folder);
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--set", "nowhere", "--worksheet", "worksheet.csv", "--out", "out", "submissions.zip"},
       "nowhere"},
      {{"--set", "set", "--worksheet", "missing.csv", "--out", "out", "submissions.zip"},
       "missing.csv"},
      {{"--set", "set", "--worksheet", "worksheet.csv", "--out", "out", "missing.zip"},
       "missing.zip"},
      {{"--set", "set", "--worksheet", "worksheet.csv", "--out", "out", "--jobs", "0",
        "submissions.zip"},
       "--jobs"},
      {{"--set", "set", "--worksheet", "worksheet.csv", "submissions.zip"}, "missing --out"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.message);
    const harness::runResult run = harness::runIn(folder, LUMARO_MARK, each.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find(each.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace

namespace {

// Submissions as a folder: a P3A.txt that is a link to /etc/shadow and a link to /etc, which
// are not followed; a zip bomb, unpacked only to the student's limit; the rest of each
// student's work still marked, what was left out told, and nothing of the host's files shown.
TEST(classMarking, LinksAndAZipBombAreLeftOutAndTheRestMarked) {
  namespace fs = std::filesystem;
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  const fs::path ana = folder.path / "submissions" / "Ana García_41_assignsubmission_file";
  const fs::path bob = folder.path / "submissions" / "Bob Ray_7_assignsubmission_file";
  fs::create_directories(ana);
  fs::create_directories(bob);
  folder.write("submissions/Ana García_41_assignsubmission_file/pt1b-solver.txt",
               markFixture::setFile(folder, "001/pt1b-solver.txt"));
  fs::create_symlink("/etc/shadow", ana / "P3A.txt");
  fs::create_symlink("/etc", ana / "etc");
  const std::string bomb =
      moodle::zipBytes({{"pt1b-solver.txt", markFixture::setFile(folder, "002/pt1b-solver.txt")},
                        {"zeros.txt", std::string(std::size_t{64} << 20, '0')}});
  folder.write("submissions/Bob Ray_7_assignsubmission_file/work.zip", bomb);
  const harness::runResult run = harness::runIn(
      folder, LUMARO_MARK,
      {"--set", "set", "--worksheet", "worksheet.csv", "--out", "out", "submissions"});
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("P3A.txt: left out: a symbolic link"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("more than 20 MiB"), std::string::npos) << run.err;
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  EXPECT_EQ(cellOf(filled, 0, filled.columns.grade), "2.00");
  EXPECT_EQ(cellOf(filled, 1, filled.columns.grade), "2.00");
  for (const auto& [name, bytes] : harness::filesUnder(folder.path / "out")) {
    EXPECT_EQ(bytes.find("root:"), std::string::npos) << name;
  }
}

}  // namespace

namespace {

// Many students marked at once, on as many threads: each gets the grade of its own work, as
// with one thread. The checkers' libraries keep state of the process between two numbers they
// write, which threads must not share.
TEST(classMarking, StudentsMarkedInThreadsGetTheirOwnGrades) {
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  std::vector<markFixture::student> students;
  std::vector<handedIn> files;
  constexpr int classSize = 240;
  for (int i = 0; i < classSize; ++i) {
    const std::string number = std::to_string(500 + i);
    const std::string variant = "00" + std::to_string(1 + i % 4);
    students.push_back({number, "Student " + number, "t" + number + "@example.org", variant});
    for (const char* trace : {"pt1b-solver.txt", "pt1ab-solver.txt", "pt1c-solver.txt"}) {
      files.push_back({number, trace, markFixture::setFile(folder, variant + "/" + trace)});
    }
  }
  markFixture::writeClass(folder, students, files);
  const harness::runResult run = markFixture::markClass(folder, {"--jobs", "8"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  for (std::size_t row = 0; row < students.size(); ++row) {
    EXPECT_EQ(cellOf(filled, row, filled.columns.grade), "6.00") << row;
  }
}

}  // namespace
