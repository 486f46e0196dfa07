// The writers of lumaro-mark's outputs, on the fixture class: texts of a student shown as
// text, grades split to the hundredth, the results files' sums, junit.xml to xmllint, copies
// told to the student without whose, and the small outputs' bytes against golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "class_statistics.h"
#include "feedback_comment.h"
#include "feedback_page.h"
#include "grade_shares.h"
#include "json_check.h"
#include "junit.h"
#include "outputs_fixture.h"
#include "results_json.h"
#include "run_program.h"
#include "shown_text.h"
#include "summary_page.h"
#include "summary_table.h"
#include "utf8_character.h"

namespace {

using lumaroMark::classMarks;
using lumaroMark::studentMark;

const std::string goldenFolder = OUTPUTS_GOLDEN_DIR;

// Reads in binary mode, so that the comparison is byte for byte on each platform. A missing file
// is reported with EXPECT, since ASSERT cannot be used in a function that returns a value; the
// text is then empty and the caller's comparison fails too.
std::string goldenFile(const std::string& name) {
  std::ifstream file(goldenFolder + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(file.good() || file.eof()) << "no golden file " << name;
  return text.str();
}

// The number must be one of the class's, because the search result is dereferenced unchecked. The
// reference points into marks, which has to outlive it.
const studentMark& studentNumbered(const classMarks& marks, const std::string& number) {
  return *std::find_if(marks.students.begin(), marks.students.end(),
                       [&](const studentMark& each) { return each.number == number; });
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every text the writers give a student or a tool, by what it is.
struct namedOutput {
  // For a student's output this ends in a space and the student's number, by which the test of
  // copies picks out the outputs of 262.
  std::string what;
  std::string text;
  bool forStudent;  // a student sees it: it may name no other student
  bool markup;      // HTML or XML: a student's text in it is escaped
};

// Gives three outputs for the class and three for each student, 18 for the fixture's five. A new
// writer added here is covered by the tests that go through this list.
std::vector<namedOutput> everyOutput(const classMarks& marks) {
  std::vector<namedOutput> outputs = {
      {"summary.html", lumaroMark::summaryPage(marks), false, true},
      {"summary.tsv", lumaroMark::summaryTsv(marks), false, false},
      {"junit.xml", lumaroMark::junitXml(marks), false, true},
  };
  for (const studentMark& student : marks.students) {
    outputs.push_back({"feedback page of " + student.number,
                       lumaroMark::feedbackPage(student, marks.maximumGrade), true, true});
    outputs.push_back({"comment of " + student.number,
                       lumaroMark::feedbackComment(student, marks.maximumGrade), true, true});
    // JSON is no markup: a "<script>" may stand in it as it is, so the search for tags passes it
    // over, while the rules on control bytes and on other students' names still hold.
    outputs.push_back({"results of " + student.number,
                       lumaroMark::resultsJson(student, marks.maximumGrade), true, false});
  }
  return outputs;
}

struct shownCase {
  const char* name;
  // A std::string and not a C string, because one of the cases holds a NUL byte and needs its
  // length given.
  std::string raw;
  std::string shown;
};

TEST(ShownText, ShowsEachByteThatIsNoTextAsItsCode) {
  // The doubled backslashes stand for one, so a carriage return is expected as the four characters
  // \x0D. Only bytes that form no character are replaced: in "\xc3(" the lead byte lacks its
  // second byte and becomes a code, and the bracket stays. U+0085 is well-formed UTF-8 but a
  // control character, so both its bytes are shown as codes.
  const std::vector<shownCase> cases = {
      {"plain", "Ana García <b>", "Ana García <b>"},
      {"tab and newline kept", "a\tb\n", "a\tb\n"},
      {"carriage return", "a\r\n", "a\\x0D\n"},
      {"escape sequence", "\x1b[31m", "\\x1B[31m"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
      {"a byte of no character", "\xff\xfe", "\\xFF\\xFE"},
      {"a cut character", "\xe2\x82", "\\xE2\\x82"},
      {"a lead byte before a letter", "\xc3(", "\\xC3("},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"a C1 control", "\xc2\x85", "\\xC2\\x85"},
      {"a backslash stays", "\\x41", "\\x41"},
  };
  for (const shownCase& each : cases) {
    EXPECT_EQ(lumaroMark::shownText(each.raw), each.shown) << each.name;
  }
}

TEST(ShownText, OneLineCutAtACharacter) {
  // The leading spaces go, and the newline with its tab becomes one space. The carriage return is
  // no blank here: it is shown as its code, and the space before it stays.
  EXPECT_EQ(lumaroMark::shownLine("  line 4:\n\twrong: slot 2 \r"), "line 4: wrong: slot 2 \\x0D");
  // A text exactly as long as the limit is not cut.
  EXPECT_EQ(lumaroMark::shortLine("abcdef", 6), "abcdef");
  // The limit counts the bytes kept, and the three dots come on top of it.
  EXPECT_EQ(lumaroMark::shortLine("abcdef", 3), "abc...");
  // "ë" is two bytes: a cut inside it goes back to its start.
  EXPECT_EQ(lumaroMark::shortLine("Zoë", 3), "Zo...");
}

struct apportionCase {
  const char* name;
  // In hundredths of a point: 1000 is a grade of 10.00. Whole numbers let the shares add up
  // exactly.
  int64_t total;
  std::vector<double> weights;
  // The most each share may get, in hundredths, in the order of the weights.
  std::vector<int64_t> caps;
  std::vector<int64_t> shares;
};

TEST(GradeShares, SplitsToTheHundredthAndAddsUp) {
  // In the row of thirds each share is 333.33: rounded down they make 999, and the one left goes
  // to the first. With weights 1 and 2 the shares of 100 are 33.33 and 66.67, so the hundredth
  // left goes to the second, which lost more. In the last row the first share may take nothing, so
  // the whole 10 to the 12th must pass to the other; handing it on one hundredth at a time would
  // take far too long.
  const std::vector<apportionCase> cases = {
      {"even", 1000, {2, 2, 1}, {1000, 1000, 1000}, {400, 400, 200}},
      {"thirds, the first takes the hundredth left",
       1000,
       {1, 1, 1},
       {1000, 1000, 1000},
       {334, 333, 333}},
      {"largest remainder", 100, {1, 2}, {100, 100}, {33, 67}},
      {"a capped share gives its hundredth on",
       1000,
       {1, 1, 1},
       {333, 1000, 1000},
       {333, 334, 333}},
      {"no weight: even", 10, {0, 0}, {10, 10}, {5, 5}},
      {"nothing to share", 0, {1, 2}, {5, 5}, {0, 0}},
      {"caps too small to reach the total", 10, {1, 1}, {2, 3}, {2, 3}},
      {"not a number weighs nothing", 10, {1, std::nan("")}, {10, 10}, {10, 0}},
      {"a capped share's whole weight to the others",
       1000000000000,
       {1, 0},
       {0, 1000000000000},
       {0, 1000000000000}},
  };
  for (const apportionCase& each : cases) {
    EXPECT_EQ(lumaroMark::apportioned(each.total, each.weights, each.caps), each.shares)
        << each.name;
  }
}

TEST(GradeShares, GradeTextAndHundredths) {
  // Two decimals are written even for whole or small amounts, so 5 hundredths need a zero put
  // before the 5.
  EXPECT_EQ(lumaroMark::hundredthsText(0), "0.00");
  EXPECT_EQ(lumaroMark::hundredthsText(5), "0.05");
  EXPECT_EQ(lumaroMark::hundredthsText(333), "3.33");
  EXPECT_EQ(lumaroMark::hundredthsText(1000), "10.00");
  EXPECT_EQ(lumaroMark::hundredths(10.0 / 3), 333);
  // Half a hundredth is rounded up: 0.005 is 0.5 hundredths and gives 1.
  EXPECT_EQ(lumaroMark::hundredths(0.005), 1);
  // Negative points and those that are not a number count as 0, so they cannot take anything from
  // a sum.
  EXPECT_EQ(lumaroMark::hundredths(-1), 0);
  EXPECT_EQ(lumaroMark::hundredths(std::nan("")), 0);
}

// score / total is the worksheet's grade / maximum: the tests' maxima add up to the maximum
// and their scores to the score, which is the grade the worksheet gets.
TEST(ResultsJson, ScoresAddUpToTheGradeAndMaximaToTheMaximum) {
  const classMarks marks = outputsFixture::fixtureClass();
  for (const studentMark& student : marks.students) {
    std::string error;
    const auto document =
        jsonCheck::parse(lumaroMark::resultsJson(student, marks.maximumGrade), error);
    // ASSERT and not EXPECT, because the lines below dereference the document.
    ASSERT_TRUE(document) << student.number << ": " << error;
    // The 1000 is the maximum grade of 10 in hundredths. A student who handed nothing in is
    // expected at 0.00 without asking for a grade.
    const std::string grade =
        student.handedIn ? lumaroMark::hundredthsText(lumaroMark::gradeHundredths(student, 1000))
                         : "0.00";
    // Compares the number as written, so that 0.00 does not pass as 0.
    EXPECT_EQ((*document)["score"].numberText, grade) << student.number;
    // The sums are taken in whole hundredths, so 3.33 adds 333 and no rounding error of floating
    // point can build up.
    int64_t scores = 0;
    int64_t maxima = 0;
    std::set<std::string> names;
    for (const jsonCheck::value& test : (*document)["tests"].items) {
      scores += lumaroMark::hundredths(test["score"].number);
      maxima += lumaroMark::hundredths(test["max_score"].number);
      EXPECT_LE(test["score"].number, test["max_score"].number);
      // insert tells in second whether the name was new, so a name used twice for one student
      // fails here.
      EXPECT_TRUE(names.insert(test["name"].text).second) << test["name"].text;
      EXPECT_TRUE(test["status"].text == "passed" || test["status"].text == "failed");
      EXPECT_EQ(test["output"].type, jsonCheck::value::kind::string);
    }
    EXPECT_EQ(lumaroMark::hundredthsText(scores), grade) << student.number;
    // Holds for the absent student as well: the two parts of 5.00 are listed and make 10.00.
    EXPECT_EQ(maxima, 1000) << student.number;
  }
}

TEST(ResultsJson, TestsNamedAfterTheirProgramsWithTheirVerdicts) {
  const classMarks marks = outputsFixture::fixtureClass();
  std::string error;
  const auto bob = jsonCheck::parse(
      lumaroMark::resultsJson(studentNumbered(marks, "7"), marks.maximumGrade), error);
  ASSERT_TRUE(bob) << error;
  const std::vector<jsonCheck::value>& tests = (*bob)["tests"].items;
  // The tests are taken by index below, so a wrong count must end the test here.
  ASSERT_EQ(tests.size(), 2U);
  EXPECT_EQ(tests[0]["name"].text, "pt1b-solver");
  EXPECT_EQ(tests[0]["status"].text, "failed");
  EXPECT_EQ(tests[1]["name"].text, "pt1c-solver");
  // Two of Bob's three runs are right: the fixture gives 2 / 3 of 2 points, times 2.5 for the
  // scaling, which is 3.333 and is written 3.33.
  EXPECT_EQ(tests[1]["score"].numberText, "3.33");
  EXPECT_EQ(tests[1]["max_score"].numberText, "5.00");
  EXPECT_NE(tests[1]["output"].text.find("hidden 1: wrong, ran to its end: line 9"),
            std::string::npos);
}

TEST(JunitXml, IsValidToXmllintWithUniqueNames) {
  const classMarks marks = outputsFixture::fixtureClass();
  const std::string xml = lumaroMark::junitXml(marks);
  const harness::scratchDirectory directory;
  directory.write("junit.xml", xml);
  // With --noout xmllint parses the file and prints only its complaints, so an empty error output
  // is asked for besides the exit status: a warning alone would leave the status at 0.
  const harness::runResult lint = harness::runIn(directory, XMLLINT, {"--noout", "junit.xml"});
  EXPECT_EQ(lint.exitStatus, 0) << lint.err;
  EXPECT_EQ(lint.err, "");
  std::set<std::string> names;
  for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
       at = xml.find("<testcase ", at + 1)) {
    // The tag up to its first ">" holds the attributes, so two test cases fail only if they agree
    // in all of that text.
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    EXPECT_TRUE(names.insert(tag).second) << tag;
  }
  // Keeps the loop from passing on a document without test cases. The count belongs to the fixture
  // class and has to follow when its cases change.
  EXPECT_EQ(names.size(), 12U);
}

TEST(StudentText, ScriptShownAsTextInEveryPageAndComment) {
  const classMarks marks = outputsFixture::fixtureClass();
  for (const namedOutput& output : everyOutput(marks)) {
    if (!output.markup) continue;
    // The search runs on a copy in small letters, so that a tag written as <SCRIPT is found too.
    std::string lower = output.text;
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which the bytes of "ë" would be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // No script tag at all is allowed, not even one of the writers' own. The step page does bring
    // a script, which is why it has to be carried escaped in the srcdoc of its frame.
    EXPECT_EQ(lower.find("<script"), std::string::npos) << output.what;
    if (lower.find("<iframe") != std::string::npos) {
      EXPECT_NE(output.text.find("srcdoc=\"&lt;!DOCTYPE html&gt;"), std::string::npos)
          << output.what << ": the step page is carried escaped";
    }
  }
  const std::string finn = lumaroMark::feedbackPage(studentNumbered(marks, "1015"), 10);
  // Both treatments have to work on the same text: bytes that are no text become codes, and the
  // "<" beside them becomes an entity, as in the name of the program's file.
  for (const char* shown : {"<title>Feedback: Finn &lt;script&gt;alert(1)&lt;/script&gt;</title>",
                            "<code>&lt;script&gt;alert(1)&lt;/script&gt;.txt</code>",
                            "<code>bad\\xFF\\xFE&lt;script&gt;alert(1)&lt;/script&gt;.c</code>",
                            "bad.c:1:1: error: &lt;script&gt;alert(1)&lt;/script&gt; \\x07",
                            "line 1: \\x1B[31mred\\x0D\\x01 \\xC3( \\xFF"}) {
    EXPECT_NE(finn.find(shown), std::string::npos) << shown;
  }
}

// Nothing a student's program printed reaches an output as a byte that is no text: each
// output is well-formed UTF-8 without a control character but tab and newline.
TEST(StudentText, EveryOutputIsTextWithoutControlBytes) {
  for (const namedOutput& output : everyOutput(outputsFixture::fixtureClass())) {
    std::string_view text = output.text;
    // Takes one character at a time off the front of the view until nothing is left.
    while (!text.empty()) {
      const utf8::character first = utf8::firstCharacter(text);
      // Length 0 means that no well-formed character begins here. It has to end the test, since
      // removing 0 bytes would keep the loop going for ever. The position is the full length less
      // what is still to be read.
      ASSERT_NE(first.length, 0U) << output.what << " at " << output.text.size() - text.size();
      ASSERT_TRUE(first.code >= 0x20 || first.code == '\n' || first.code == '\t')
          << output.what << ": control " << first.code;
      text.remove_prefix(first.length);
    }
  }
}

TEST(FeedbackPage, BlindMarkingNamesThePageByTheIdentifier) {
  // A copy of the first student, Ana, so clearing the name touches nothing else. Without a full
  // name, the title and the heading have to fall back on the identifier.
  studentMark blind = outputsFixture::fixtureClass().students[0];
  blind.fullName.clear();
  const std::string page = lumaroMark::feedbackPage(blind, 10);
  EXPECT_TRUE(contains(page, "<title>Feedback: Participant 41</title>"));
  EXPECT_TRUE(contains(page, "<h1>Feedback: Participant 41</h1>"));
}

TEST(Copies, TheStudentIsNotToldWhoseWorkItMatches) {
  const classMarks marks = outputsFixture::fixtureClass();
  const studentMark& zoe = studentNumbered(marks, "262");
  for (const namedOutput& output : everyOutput(marks)) {
    // The space before the number keeps a longer number that ends in 262 from matching.
    if (output.forStudent && output.what.ends_with(" 262")) {
      EXPECT_EQ(output.text.find(outputsFixture::copiedFromName), std::string::npos) << output.what;
      // Markup writes the apostrophe as an entity and JSON leaves it plain, so either form will
      // do.
      EXPECT_TRUE(contains(output.text, "right for another student&apos;s variant, not yours") ||
                  contains(output.text, "right for another student's variant, not yours"))
          << output.what;
    }
  }
  const std::string page = lumaroMark::feedbackPage(zoe, marks.maximumGrade);
  EXPECT_NE(page.find("right for the example file, not your variant"), std::string::npos);
  const std::string summary = lumaroMark::summaryTsv(marks);
  // The summary is not for students, so here the variant and its owner have to be named.
  EXPECT_NE(summary.find("pt1b-solver: right for variant 002, which is Bob Ray's; "
                         "pt1c-solver: right for the example file, not the variant"),
            std::string::npos);
}

// Every student has a variant of their own, so the same mistake gives other numbers in each
// first wrong line: mistakes are counted by the rule broken, its numbers left out, once per
// student and part.
TEST(ClassStatistics, MistakesAreCountedByTheRuleBrokenWhateverTheVariantsNumbers) {
  // One row for each student: the part, the line that student would see and the rule it breaks,
  // which is empty where the checker gives none.
  struct wrongPart {
    const char* part;
    const char* firstWrong;
    const char* rule;
  };
  const wrongPart parts[] = {
      {"pt1b", "line 13: expected \"...slot 3 collisions: 2\", found \"...slot 3 collisions: 3\"",
       "the collision count after a collision is one more than before"},
      {"pt1b", "line 13: expected \"...slot 5  collisions: 2\", found \"...slot 5  collisions: 3\"",
       "the collision count after a collision is one more than before"},
      {"pt1b", "line 20: expected \"...slot 7\", found \"...slot 6\"",
       "the slot a station backs off to is the slot of its collision, plus 1, ..."},
      {"rtt-table", "line 5: EstimatedRTT: expected 3.0098, found 3.3098: ...",
       "EstimatedRTT: 3.3098 is wrong: EstimatedRTT(above) + 0.125 x Difference"},
      {"rtt-table", "line 7: EstimatedRTT: expected 2.1, found -2.5: ...",
       "EstimatedRTT: -2.5 is wrong: EstimatedRTT(above) + 0.25 x Difference"},
      {"pt1c", "the trace stops after line 57, before the end of the run", ""},
      {"pt1c", "the trace stops after line 12, before the end of the run", ""},
  };
  classMarks marks;
  for (const wrongPart& each : parts) {
    studentMark student;
    lumaroMark::partMark part;
    part.part = each.part;
    part.handedIn = true;
    part.firstWrong = each.firstWrong;
    part.firstWrongRule = each.rule;
    // Both entries are the same mistake of one student, so counting entries instead of students
    // would give 4 where 2 is expected.
    student.parts = {part, part};  // the same part twice counts once
    marks.students.push_back(student);
  }
  // The limit of 10 is above the four mistakes expected, so none is cut off.
  const std::vector<lumaroMark::sharedMistake> mistakes = lumaroMark::commonestMistakes(marks, 10);
  ASSERT_EQ(mistakes.size(), 4U);
  EXPECT_EQ(mistakes[0].part, "pt1b-solver");
  EXPECT_EQ(mistakes[0].rule, "the collision count after a collision is one more than before");
  // The group keeps the line of the first student who made the mistake as its example.
  EXPECT_EQ(mistakes[0].line, parts[0].firstWrong);
  EXPECT_EQ(mistakes[0].students, 2U);
  EXPECT_EQ(mistakes[1].part, "rtt-table");
  // The two rules differ in 3.3098 against -2.5 and in 0.125 against 0.25. They fall together only
  // if signs and decimals are left out with the digits.
  EXPECT_EQ(mistakes[1].students, 2U);
  EXPECT_EQ(mistakes[2].rule, parts[5].firstWrong);
  EXPECT_EQ(mistakes[2].line, "");
  EXPECT_EQ(mistakes[2].students, 2U);
  // The mistake of a single student comes last, after the three that two students share.
  EXPECT_EQ(mistakes[3].students, 1U);
}

// These files hold the whole text of each output, so a change of wording, of layout or of the
// fixture class shows here and needs the files brought up to date with it.
TEST(Golden, SmallOutputsByteForByte) {
  const classMarks marks = outputsFixture::fixtureClass();
  EXPECT_EQ(lumaroMark::summaryTsv(marks), goldenFile("summary.tsv"));
  EXPECT_EQ(lumaroMark::junitXml(marks), goldenFile("junit.xml"));
  EXPECT_EQ(lumaroMark::resultsJson(studentNumbered(marks, "7"), 10), goldenFile("7.json"));
  EXPECT_EQ(lumaroMark::resultsJson(studentNumbered(marks, "3"), 10), goldenFile("3.json"));
  // The comment ends without a newline and its golden file with one, so one is added for the
  // comparison.
  EXPECT_EQ(lumaroMark::feedbackComment(studentNumbered(marks, "1015"), 10) + "\n",
            goldenFile("comment-1015.html"));
  EXPECT_EQ(lumaroMark::feedbackPage(studentNumbered(marks, "7"), 10),
            goldenFile("feedback-7.html"));
  EXPECT_EQ(lumaroMark::summaryPage(marks), goldenFile("summary.html"));
}

}  // namespace
