// The marking of one student's work in process: each kind of hand work found by its name or
// its content and checked against the student's own variant of sets made by the real
// generators; work right for another variant or for the example file told as a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "direct_run.h"
#include "exercise_sets.h"
#include "failure.h"
#include "handed_work.h"
#include "marking_context.h"
#include "rubric.h"
#include "run_program.h"
#include "student_marking.h"

namespace contention {
const char* const programName = "lumaro_mark_test";
}

namespace {

using lumaroMark::handedFile;
using lumaroMark::partMark;
using lumaroMark::studentMark;

// A backoff set and a time-out set of three variants each, made once for all the tests.
class markingFixture : public ::testing::Test {
 protected:
  // The folder is assigned before the first assertion, because a failed ASSERT returns from this
  // function at once and the teardown still has to find something to delete.
  static void SetUpTestSuite() {
    folder = new harness::scratchDirectory();
    const std::string sets = folder->path.string();
    // Count and seed are fixed, and the tests lean on both: three variants give the folders 001 to
    // 003, and the seed settles the numbers in them, such as the 9.2458 that
    // AWrongTableHasItsStepPageAndNotes looks for.
    ASSERT_EQ(harness::runIn(*folder, BACKOFF_EXERCISES, {"--count", "3", "--seed", "7", "bset"})
                  .exitStatus,
              0);
    ASSERT_EQ(
        harness::runIn(*folder, RTT_EXERCISES, {"--count", "3", "--seed", "7", "rset"}).exitStatus,
        0);
    // This run gets no folder name, and the tests read P3A.txt, P3B.txt and P3C.txt from the top
    // of the fixture's folder, beside bset and rset.
    ASSERT_EQ(harness::runIn(*folder, RTT_TABLE).exitStatus, 0);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  static std::string read(const std::string& name) { return folder->read(name); }

  // Reads the sets from disk anew at each call and returns a context of its own, so no test can
  // change what another one marks against. It needs the folders that SetUpTestSuite made.
  static lumaroMark::markingContext context() {
    lumaroMark::markingContext made;
    made.rules = lumaroMark::defaultRubric();
    made.maximumGrade = 10;
    std::string problem;
    made.backoff = *lumaroMark::readBackoffSet(folder->path / "bset", problem);
    made.timeout = lumaroMark::readTimeoutSet(folder->path / "rset", problem);
    // The example's numbers are a candidate beside the three variants: work that fits them is
    // reported through rightForExample, not through copiedVariant.
    made.example =
        lumaroMark::numbersFile{"example", lumaroMark::numbersOf(exampleText()), exampleText()};
    // The keys are the variants' folder names. The copy tests expect exactly these owners back in
    // copiedFrom, so a name altered here has to be altered there too.
    made.variantOwners["001"] = {"Ana García"};
    made.variantOwners["002"] = {"Bob Ray"};
    made.variantOwners["003"] = {"Zoë O'Neill"};
    // With this policy a handed-in program is not run: it is recorded with a trouble, as
    // ProgramsAreNotRunWithoutASandboxAndSaySo expects.
    made.policy = lumaroMark::programPolicy::refused;
    return made;
  }

  // Serves both as the context's example and as the input of the solver in
  // WorkOfTheExampleFileIsToldAsSuch, so the two are bound to agree.
  static std::string exampleText() {
    return *lumaroMark::readWholeFile(EXAMPLE_NUMBERS, std::size_t{1} << 20);
  }

  // The student of variant 001 marked on files.
  static studentMark marked(const std::vector<handedFile>& files) {
    // The variant is fixed at 001, so files from bset/001 or rset/001 are the student's own and
    // those of 002 and 003 are somebody else's. markWork fills in the parts and the grade through
    // the reference.
    studentMark student;
    student.variant = "001";
    student.email = "s01@example.org";
    student.handedIn = true;
    lumaroMark::markWork(context(), files, folder->path.string(), student);
    return student;
  }

  // Returns a reference into student.parts, so the student has to outlive it: keep the result of
  // marked() in a variable first. An unknown name throws, which GoogleTest reports as a failure of
  // the running test.
  static const partMark& part(const studentMark& student, const std::string& name) {
    for (const partMark& each : student.parts) {
      if (each.part == name) return each;
    }
    throw std::runtime_error("no part " + name);
  }

  static harness::scratchDirectory* folder;
};

// A static data member that is not inline needs this one definition outside the class. It stays
// null until SetUpTestSuite has run.
harness::scratchDirectory* markingFixture::folder = nullptr;

// A trace or table handed in under a name, and the part it is marked for.
struct handWorkCase {
  // Also the expected source of the mark, so it is compared as handed in, with its folder and its
  // capitals.
  const char* handedName;
  const char* setFile;  // in the fixture's folder
  const char* part;
};

TEST_F(markingFixture, HandWorkOfTheOwnVariantIsRightByNameOrByContent) {
  const handWorkCase cases[] = {
      {"pt1b-solver.txt", "bset/001/pt1b-solver.txt", "pt1b"},
      {"work/PT1AB.txt", "bset/001/pt1ab-solver.txt", "pt1ab"},
      {"part c", "bset/001/pt1c-solver.txt", "pt1c"},
      {"answer1.txt", "bset/001/pt1b-solver.txt", "pt1b"},
      {"answer2.txt", "bset/001/pt1ab-solver.txt", "pt1ab"},
      {"answer3.txt", "bset/001/pt1c-solver.txt", "pt1c"},
      {"my table.txt", "rset/001/table.txt", "rtt-table"},
  };
  for (const handWorkCase& each : cases) {
    // Adds the handed-in name to each failure message below, which would otherwise not tell which
    // row of the table failed.
    SCOPED_TRACE(each.handedName);
    const studentMark student = marked({{each.handedName, read(each.setFile)}});
    const partMark& found = part(student, each.part);
    EXPECT_TRUE(found.handedIn);
    EXPECT_TRUE(found.right) << found.firstWrong;
    EXPECT_EQ(found.firstWrong, "");
    EXPECT_DOUBLE_EQ(found.points, found.maxPoints);
    EXPECT_EQ(found.source, each.handedName);
  }
}

// The part is worth 2 points and needs three tables, so each right table earns a third: one gives
// 2 / 3 = 0.667 points, yet the part is not right until all three are there.
TEST_F(markingFixture, RttTablesThreeTablesAreOneAnswer) {
  const studentMark one = marked({{"P3A.txt", read("P3A.txt")}});
  EXPECT_FALSE(part(one, "rtt-table").right);
  EXPECT_NEAR(part(one, "rtt-table").points, 2.0 / 3, 1e-9);
  // The tables that are lacking take the place of a first wrong line, in the order of their names.
  EXPECT_EQ(part(one, "rtt-table").firstWrong, "P3B.txt, P3C.txt not handed in");
  const studentMark all = marked(
      {{"P3A.txt", read("P3A.txt")}, {"P3B.txt", read("P3B.txt")}, {"P3C.txt", read("P3C.txt")}});
  EXPECT_TRUE(part(all, "rtt-table").right) << part(all, "rtt-table").firstWrong;
  EXPECT_DOUBLE_EQ(part(all, "rtt-table").points, 2);
}

// With nothing handed in, the student still gets an entry for each part. The points 2 + 2 + 2 + 1
// + 1 + 2 make 10, the context's maximum grade, so the scaling leaves them as they are.
TEST_F(markingFixture, TheDefaultRubricScaledToTheMaximumGrade) {
  const studentMark student = marked({});
  const char* names[] = {"pt1b", "pt1ab", "pt1c", "trace5", "trace6", "rtt-table"};
  const double points[] = {2, 2, 2, 1, 1, 2};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // Parts are taken by index here, not through part(), so their order is checked as well.
    EXPECT_EQ(student.parts[i].part, names[i]);
    EXPECT_DOUBLE_EQ(student.parts[i].maxPoints, points[i]);
    EXPECT_FALSE(student.parts[i].handedIn);
  }
  EXPECT_DOUBLE_EQ(student.grade, 0);
}

TEST_F(markingFixture, AGeneratorTraceIsCheckedAgainstTheOwnNumbers) {
  harness::scratchDirectory run;
  // The trace programs find their random numbers in the folder they run in, under this fixed name.
  // Giving them variant 001's numbers makes their output the student's own.
  run.write(harness::randomNumberFile, read("bset/001/Lumaro_part1_rn.txt"));
  const harness::runResult trace6 = harness::runIn(run, BACKOFF_TRACE6);
  // The shell is there for the pipe. head keeps at most 100000 bytes and may cut inside a line,
  // and such a trace must still count as right.
  const harness::runResult trace5 =
      harness::runIn(run, "/bin/sh", {"-c", std::string(BACKOFF_TRACE5) + " | head -c 100000"});
  const studentMark student =
      marked({{"trace6.txt", trace6.out}, {"backoff-trace5 output", trace5.out}});
  EXPECT_TRUE(part(student, "trace6").right) << part(student, "trace6").firstWrong;
  EXPECT_TRUE(part(student, "trace5").right) << part(student, "trace5").firstWrong;
  // One point for each of the two traces; the four parts not handed in add nothing.
  EXPECT_DOUBLE_EQ(student.grade, 2);
}

// The numbers are the student's own, so the trace fails for its length: 40 lines end before slot
// 50, the minimum named in the message.
TEST_F(markingFixture, ACutTrace5ShorterThanTheRubricsSlotsIsWrong) {
  harness::scratchDirectory run;
  run.write(harness::randomNumberFile, read("bset/001/Lumaro_part1_rn.txt"));
  const harness::runResult trace5 =
      harness::runIn(run, "/bin/sh", {"-c", std::string(BACKOFF_TRACE5) + " | head -n 40"});
  const studentMark student = marked({{"trace5.txt", trace5.out}});
  const partMark& found = part(student, "trace5");
  EXPECT_FALSE(found.right);
  EXPECT_NE(found.firstWrong.find("before slot 50"), std::string::npos) << found.firstWrong;
}

TEST_F(markingFixture, WorkOfAnotherVariantIsACopyWithItsOwner) {
  // The student is of variant 001, so each row hands in work that is right for its owner and wrong
  // for the student.
  const struct {
    const char* handedName;
    const char* setFile;
    const char* part;
    const char* variant;
    const char* owner;
  } cases[] = {
      {"pt1b-solver.txt", "bset/002/pt1b-solver.txt", "pt1b", "002", "Bob Ray"},
      {"pt1c-solver.txt", "bset/003/pt1c-solver.txt", "pt1c", "003", "Zoë O'Neill"},
      {"table.txt", "rset/002/table.txt", "rtt-table", "002", "Bob Ray"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.handedName);
    const studentMark student = marked({{each.handedName, read(each.setFile)}});
    const partMark& found = part(student, each.part);
    EXPECT_FALSE(found.right);
    // A copy earns nothing, although each line of it is right for the other variant.
    EXPECT_DOUBLE_EQ(found.points, 0);
    EXPECT_EQ(found.copiedVariant, each.variant);
    EXPECT_EQ(found.copiedFrom, each.owner);
    // The two kinds of copy are told apart: a match with another student's variant must not also
    // be put down to the example file.
    EXPECT_FALSE(found.rightForExample);
  }
}

TEST_F(markingFixture, WorkOfTheExampleFileIsToldAsSuch) {
  // Makes the trace on the spot by running the real solver on the example's numbers, so no stored
  // copy has to be kept in step with the solver.
  const harness::runResult example = harness::runWithNumbers(PT1B_SOLVER, exampleText());
  const studentMark student = marked({{"pt1b-solver.txt", example.out}});
  const partMark& found = part(student, "pt1b");
  EXPECT_FALSE(found.right);
  EXPECT_TRUE(found.rightForExample);
  // The example belongs to no student, so no variant may be named.
  EXPECT_EQ(found.copiedVariant, "");
}

TEST_F(markingFixture, ASlipIsWrongWithTheCheckersFirstWrongLine) {
  std::string trace = read("bset/001/pt1b-solver.txt");
  // The last count in the trace is taken, so that right lines stand before the slip for the
  // explanation to cover.
  const std::size_t at = trace.rfind("collisions: ");
  // The 12 characters replaced are the words without the digit after them, so a 9 is put before
  // the count: "collisions: 1" becomes "collisions: 91".
  trace.replace(at, 12, "collisions: 9");
  const studentMark student = marked({{"pt1b-solver.txt", trace}});
  const partMark& found = part(student, "pt1b");
  EXPECT_FALSE(found.right);
  // rfind with position 0 can match at the start alone, so this asks whether the text begins with
  // "line ".
  EXPECT_EQ(found.firstWrong.rfind("line ", 0), 0U) << found.firstWrong;
  EXPECT_EQ(found.copiedVariant, "");
  // The lines before the first wrong one, with the arithmetic of each.
  EXPECT_NE(found.explained.find("\t# slot 0, collision 1, the 1st number of the file"),
            std::string::npos)
      << found.explained.substr(0, 600);
}

TEST_F(markingFixture, AWrongTableHasItsStepPageAndNotes) {
  std::string table = read("rset/001/table.txt");
  // Six characters replace six, which keeps the table's columns in place. If the number is not in
  // the table, rfind gives npos and replace throws std::out_of_range, so other generated numbers
  // end the test here.
  table.replace(table.rfind("9.2458"), 6, "9.2500");
  const studentMark student = marked({{"my table.txt", table}});
  const partMark& found = part(student, "rtt-table");
  EXPECT_FALSE(found.right);
  EXPECT_EQ(found.firstWrong.rfind("my table.txt: line 5: ", 0), 0U) << found.firstWrong;
  EXPECT_EQ(found.stepPage.rfind("<!DOCTYPE html>", 0), 0U);
  EXPECT_NE(found.explained.find("\t# "), std::string::npos) << found.explained;
}

// The source file is recognised in its folder and recorded as a program with one run, though
// nothing was executed. The hand work beside it is marked as usual.
TEST_F(markingFixture, ProgramsAreNotRunWithoutASandboxAndSaySo) {
  const studentMark student = marked({{"src/pt1b.c", "int main(void) { return 0; }\n"},
                                      {"pt1ab-solver.txt", read("bset/001/pt1ab-solver.txt")}});
  const partMark& program = part(student, "pt1b");
  EXPECT_TRUE(program.handedIn);
  EXPECT_TRUE(program.program);
  EXPECT_NE(program.trouble, "");
  EXPECT_EQ(program.runs.size(), 1U);
  EXPECT_FALSE(student.troubles.empty());
  EXPECT_TRUE(part(student, "pt1ab").right);
}

// A run without a box, as --unsafe-no-sandbox asks for: its limits still end it.
TEST(runWithoutBox, KeepsTheLimitsAndTakesTheOutput) {
  // The wall clock stands well above the CPU limit but where it is the limit to reach, so
  // that a loaded machine, which slows a busy loop, still ends it by its CPU time.
  const struct {
    const char* script;
    sandbox::limitHit limit;
    // Null where the text is not compared, as for the endless output, of which the size alone is
    // checked.
    const char* output;
    // Only the sleeping script is meant to reach this limit: it uses next to no CPU time, so the
    // wall clock has to end it.
    double wallSeconds;
  } cases[] = {
      {"printf 'slot 0\\n'; pwd > where", sandbox::limitHit::none, "slot 0\n", 20},
      {"while :; do :; done", sandbox::limitHit::cpu, "", 60},
      {"sleep 30", sandbox::limitHit::wall, "", 3},
      {"yes 0123456789", sandbox::limitHit::output, nullptr, 20},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.script);
    // A new folder for each script, which is also its working folder: the first script writes its
    // file there.
    harness::scratchDirectory folder;
    sandbox::policy given;
    given.limit.cpuSeconds = 1;
    given.limit.wallSeconds = each.wallSeconds;
    // yes prints lines of 11 bytes without end, so it passes 4096 bytes within its 373rd line. The
    // other scripts stay far below that.
    given.limit.outputBytes = 4096;
    given.workFolder = folder.path.string();
    given.command = {"/bin/sh", "-c", each.script};
    const sandbox::runRecord record = lumaroMark::runWithoutBox(given);
    // A run ended by a limit still counts as started; the limit is told apart in its own field.
    EXPECT_TRUE(record.started);
    EXPECT_EQ(record.limit, each.limit);
    if (each.output != nullptr) {
      EXPECT_EQ(record.standardOutput, each.output);
    }
    EXPECT_LE(record.standardOutput.size(), 4096U);
    EXPECT_LT(record.wallSeconds, 1.5 * 3);
  }
}

// The rubric file's lines, and the message of each that cannot be read.
TEST(rubricFile, ReadsPartsPointsAndSlotsAndRefusesTheRest) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"pt1b 4\n# a comment\n\ntrace5 1 20\n", ""},
      {"pt1x 2\n", "line 1: unknown part; one of pt1b, pt1ab, pt1c, trace5, trace6, rtt-table"},
      {"pt1b\n", "line 1: the part's points are missing"},
      {"pt1b two\n", "line 1: the points are no number of 0 or more, such as 2 or 1.5"},
      {"pt1b -1\n", "line 1: the points are no number of 0 or more, such as 2 or 1.5"},
      {"pt1b 2 10\n", "line 1: minimum slots are for trace5 alone"},
      {"\ntrace5 1 0\n", "line 2: the minimum slots are no whole number from 1 to 100000"},
      {"trace5 1 10 x\n", "line 1: more than part, points and minimum slots"},
      {"pt1b 0\npt1ab 0\npt1c 0\ntrace5 0\ntrace6 0\nrtt-table 0\n", "every part has 0 points"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    std::string problem;
    const auto read = lumaroMark::readRubric(each.text, lumaroMark::defaultRubric(), problem);
    EXPECT_EQ(problem, each.problem);
    // A rubric comes back exactly when there is no problem, so a caller may go by either.
    EXPECT_EQ(read.has_value(), std::string(each.problem).empty());
  }
  // Parts the text does not name keep their default points. With pt1b raised to 4 the sum is 4 + 2
  // + 2 + 1 + 1 + 2 = 12, so scaling to a grade of 12 leaves each part its own points.
  std::string problem;
  const lumaroMark::rubric read =
      *lumaroMark::readRubric("pt1b 4\ntrace5 1 20\n", lumaroMark::defaultRubric(), problem);
  EXPECT_DOUBLE_EQ(lumaroMark::scaledPoints(read, "pt1b", 12), 4);
  EXPECT_DOUBLE_EQ(lumaroMark::scaledPoints(read, "pt1ab", 12), 2);
  // The third field replaces the default minimum of slots for trace5.
  EXPECT_EQ(lumaroMark::partNamed(read, "trace5")->minimumSlots, 20);
}

}  // namespace
