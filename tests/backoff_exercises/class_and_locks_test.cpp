// backoff-exercises for a class (--class WORKSHEET.csv) and run twice at once: a variant per
// student of the worksheet, in its order, the same bytes as without --class; class.tsv and a
// hand-out in Moodle's feedback-files form that holds only the numbers; and two runs into one
// folder or with one quiz never lose or mix sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"
#include "submissions.h"
#include "worksheet_fixtures.h"

namespace {

namespace fs = std::filesystem;

// The path comes in as a macro of the build. The shell commands below put it in single quotes, so
// a path with blanks works, but one with a single quote in it would end the quoting early.
const std::string backoffExercises = BACKOFF_EXERCISES;

// Background jobs, redirections and kill need a real shell; runs without them go straight to
// harness::runIn, which takes the arguments as a list with no quoting.
harness::runResult shell(const harness::scratchDirectory& directory, const std::string& command) {
  return harness::runIn(directory, "/bin/sh", {"-c", command});
}

// The iterator gives entries in no fixed order, so a set lets callers compare with ==. Dot files
// are listed too, so a hidden temporary left behind fails such a comparison. Folders are named but
// not entered.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The files of the hand-out, by their path in the zip.
std::map<std::string, std::string> handOutFiles(const fs::path& zip) {
  std::map<std::string, std::string> files;
  for (const moodle::studentSubmission& student : moodle::readSubmissions(zip).students) {
    // A note on a student means the reader had something to remark on in the hand-out, so even one
    // fails the calling test.
    EXPECT_TRUE(student.notes.empty()) << student.folder;
    for (const moodle::submittedFile& file : student.files) {
      files[student.folder + "/" + file.shownName] = file.bytes;
    }
  }
  return files;
}

TEST(BackoffExercisesClass, AVariantPerStudentInTheWorksheetsOrder) {
  harness::scratchDirectory directory;
  // The identifiers run 41, 262, 7, so numbering the variants 001 to 003 in this order shows that
  // the rows are not sorted. The names exercise the folder rule: the apostrophe of O'Neill is
  // dropped, the underscore of Ana_Maria becomes a blank, and the number of the identifier follows
  // the name.
  directory.write("worksheet.csv", fixtures::englishSheet);
  const harness::runResult made = harness::runIn(
      directory, backoffExercises, {"--seed", "5", "--class", "worksheet.csv", "class"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  EXPECT_EQ(directory.read("class/class.tsv"),
            "variant\temail\tfull name\tidentifier\n"
            "001\ts01@example.org\tAna García\tParticipant 41\n"
            "002\ts02@example.org\tZoë O'Neill\tParticipant 262\n"
            "003\ts03@example.org\tAna_Maria Pop\tParticipant 7\n");
  // The hand-out holds the numbers alone, each in the folder Moodle gives its student.
  EXPECT_EQ(handOutFiles(directory.path / "class/handout.zip"),
            (std::map<std::string, std::string>{
                {"Ana García_41_assignfeedback_file/Lumaro_part1_rn.txt",
                 directory.read("class/001/Lumaro_part1_rn.txt")},
                {"Zoë ONeill_262_assignfeedback_file/Lumaro_part1_rn.txt",
                 directory.read("class/002/Lumaro_part1_rn.txt")},
                {"Ana Maria Pop_7_assignfeedback_file/Lumaro_part1_rn.txt",
                 directory.read("class/003/Lumaro_part1_rn.txt")}}));
  // The variants and answers are those of --count 3 with the same seed, byte for byte.
  ASSERT_EQ(harness::runIn(directory, backoffExercises, {"--seed", "5", "--count", "3", "plain"})
                .exitStatus,
            0);
  // Taking out the two files that --class adds must leave exactly the plain set. That includes
  // answers.tsv, whose options line therefore reads --count 3 here too, although this run was
  // given no --count. Erasing an absent name does nothing, but both files were already read above.
  std::map<std::string, std::string> withClass = harness::filesUnder(directory.path / "class");
  withClass.erase("class.tsv");
  withClass.erase("handout.zip");
  EXPECT_EQ(withClass, harness::filesUnder(directory.path / "plain"));
  // The same worksheet and seed make the same zip again.
  ASSERT_EQ(harness::runIn(directory, backoffExercises,
                           {"--seed", "5", "--class", "worksheet.csv", "--count", "3", "again"})
                .exitStatus,
            0);
  // Equal bytes mean that nothing that varies between runs, such as the time of writing, may get
  // into the zip. The second run also gives --count 3, which is accepted because it equals the
  // size of the class.
  EXPECT_EQ(directory.read("again/handout.zip"), directory.read("class/handout.zip"));
}

TEST(BackoffExercisesClass, ABlindWorksheetNamesTheFoldersByTheIdentifier) {
  harness::scratchDirectory directory;
  directory.write("worksheet.csv", fixtures::blindSheet);
  const harness::runResult made = harness::runIn(
      directory, backoffExercises, {"--seed", "5", "--class", "worksheet.csv", "class"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // The columns stay when the sheet has no email and no name: both cells are empty and their tabs
  // remain.
  EXPECT_EQ(directory.read("class/class.tsv"),
            "variant\temail\tfull name\tidentifier\n001\t\t\tParticipant 41\n");
  // With no name to use, the identifier stands in its place and its number still follows, hence
  // "Participant 41_41".
  EXPECT_EQ(handOutFiles(directory.path / "class/handout.zip"),
            (std::map<std::string, std::string>{
                {"Participant 41_41_assignfeedback_file/Lumaro_part1_rn.txt",
                 directory.read("class/001/Lumaro_part1_rn.txt")}}));
}

struct classFaultCase {
  std::string name;
  std::string worksheet;  // written as worksheet.csv unless empty
  // Placed before the arguments that all cases share.
  std::vector<std::string> options;
  // Without the program's name in front and the newline at the end, which the test adds.
  std::string message;
};

TEST(BackoffExercisesClass, AWorksheetThatMakesNoClassIsReportedAndLeavesNothing) {
  const std::string header = fixtures::byteOrderMark + fixtures::englishHeader;
  const std::vector<classFaultCase> cases = {
      {"missing", "", {}, "worksheet.csv: cannot open: No such file or directory"},
      {"no students", header, {}, "worksheet.csv: the worksheet has no students"},
      {"one email twice",
       header + fixtures::anaRow +
           "\"Participant 5\",\"Ana Again\",S01@example.org,\"Submitted for grading -  - \",,"
           "10.00,Yes,-,-,\n",
       {},
       "worksheet.csv:3: the email of line 2 again; class.tsv ties each variant to an email of "
       "its own"},
      {"a broken row",
       header + "\"Participant 5\",x\n",
       {},
       "worksheet.csv:2: 2 cells where the header has 10"},
      {"another count",
       fixtures::englishSheet,
       {"--count", "30"},
       "--count 30: the class of worksheet.csv has 3 students, and --class makes a variant for "
       "each"},
  };
  for (const classFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness::scratchDirectory directory;
    if (!c.worksheet.empty()) directory.write("worksheet.csv", c.worksheet);
    std::vector<std::string> arguments = c.options;
    for (const char* argument : {"--class", "worksheet.csv", "--moodle", "quiz.xml", "set"}) {
      arguments.emplace_back(argument);
    }
    const harness::runResult run = harness::runIn(directory, backoffExercises, arguments);
    // Status 1, not the 2 of a usage error, also when --count disagrees with the class: that shows
    // once the worksheet is read, not from the arguments alone.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "backoff-exercises: " + c.message + "\n");
    std::set<std::string> before;
    if (!c.worksheet.empty()) before.insert("worksheet.csv");
    // The worksheet, if there was one, is all that may be there: no set, no quiz and no temporary
    // of either.
    EXPECT_EQ(namesIn(directory.path), before);
  }
}

// The seed and count of a set's answers.tsv, and the number of questions of a quiz.
std::string seedAndCountOf(const std::string& answers) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(answers, match, std::regex("--seed ([0-9]+) --count ([0-9]+)")));
  // A match has three parts, the whole and two groups, and a failed search has none. The check
  // avoids indexing into nothing, and the empty string then equals none of the expected pairs.
  return match.size() == 3 ? match[1].str() + " " + match[2].str() : "";
}

// Counts cloze questions, one per variant. The category question that opens a quiz has another
// type, so 400 variants count as 400 and not 401.
std::size_t questionsIn(const std::string& quiz) {
  std::size_t questions = 0;
  for (std::size_t at = quiz.find("<question type=\"cloze\""); at != std::string::npos;
       at = quiz.find("<question type=\"cloze\"", at + 1)) {
    ++questions;
  }
  return questions;
}

// The exit status and standard error of each of two runs started at once in directory.
std::vector<std::string> twoAtOnce(const harness::scratchDirectory& directory,
                                   const std::string& first, const std::string& second) {
  const std::string program = "'" + backoffExercises + "' ";
  // Each group first truncates its own file with the program's errors, then appends the exit
  // status, so a silent success reads "0\n" and a refusal reads as its message followed by "1\n".
  // The bare wait holds the shell until both groups end and returns 0 itself, so the programs'
  // statuses have to come from the files.
  const harness::runResult run = shell(
      directory, "{ " + program + first + " 2> first.err; echo $? >> first.err; } & " + "{ " +
                     program + second + " 2> second.err; echo $? >> second.err; } & " + "wait");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> outcomes = {directory.read("first.err"), directory.read("second.err")};
  // Removed so that the callers' listing of the directory shows just what the programs left.
  fs::remove(directory.path / "first.err");
  fs::remove(directory.path / "second.err");
  // Either run may win. Sorting puts "0\n" before a text that starts with "backoff-exercises", so
  // the success comes first whichever run it was.
  std::sort(outcomes.begin(), outcomes.end());
  return outcomes;
}

TEST(BackoffExercisesAtOnce, TwoRunsIntoOneNewFolderLeaveOneWholeSetAndTheLoserSaysSo) {
  // Timing decides the winner, so the race is repeated, each time in a fresh directory where no
  // set exists yet. The sizes 400 and 20 make the runs differ in length and tell their results
  // apart.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    harness::scratchDirectory directory;
    const std::vector<std::string> outcomes =
        twoAtOnce(directory, "--seed 1 --count 400 --moodle quiz.xml set",
                  "--seed 2 --count 20 --moodle quiz.xml set");
    // The run that finds the folder taken, before it starts or once its set is made, says so.
    EXPECT_EQ(outcomes[0], "0\n");
    EXPECT_TRUE(outcomes[1] ==
                    "backoff-exercises: set: exists and is not empty (--force replaces it)\n1\n" ||
                outcomes[1] ==
                    "backoff-exercises: set: another set was put there while this one was "
                    "made; nothing was written (--force replaces it)\n1\n")
        << outcomes[1];
    const std::string seedAndCount = seedAndCountOf(directory.read("set/answers.tsv"));
    EXPECT_TRUE(seedAndCount == "1 400" || seedAndCount == "2 20") << seedAndCount;
    // The quiz must come from the run that placed the set: a set of 400 beside a quiz of 20
    // questions would be a mix of the two.
    EXPECT_EQ(questionsIn(directory.read("quiz.xml")), seedAndCount == "1 400" ? 400U : 20U);
    EXPECT_EQ(namesIn(directory.path), (std::set<std::string>{"set", "quiz.xml"}));
  }
}

TEST(BackoffExercisesAtOnce, TwoForcedRunsLeaveASetWithItsOwnQuizAndNothingElse) {
  harness::scratchDirectory directory;
  ASSERT_EQ(harness::runIn(directory, backoffExercises, {"--seed", "3", "--count", "5", "set"})
                .exitStatus,
            0);
  // The directory is kept between rounds, so later rounds replace a set and a quiz that are both
  // already there. The starting set has seed 3 and count 5, which matches neither run, so finding
  // it afterwards would fail.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const std::vector<std::string> outcomes =
        twoAtOnce(directory, "--force --seed 1 --count 400 --moodle quiz.xml set",
                  "--force --seed 2 --count 20 --moodle quiz.xml set");
    // With --force neither run may lose: both succeed without a word, and the one that finishes
    // last replaces the other's set and quiz together.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"0\n", "0\n"}));
    const std::string seedAndCount = seedAndCountOf(directory.read("set/answers.tsv"));
    EXPECT_TRUE(seedAndCount == "1 400" || seedAndCount == "2 20") << seedAndCount;
    EXPECT_EQ(questionsIn(directory.read("quiz.xml")), seedAndCount == "1 400" ? 400U : 20U);
    EXPECT_EQ(namesIn(directory.path), (std::set<std::string>{"set", "quiz.xml"}));
  }
}

// A run killed at any moment of --force leaves the folder holding a whole set, the old one or
// the new one.
TEST(BackoffExercisesAtOnce, AKillAtAnyMomentLeavesAWholeSet) {
  harness::scratchDirectory directory;
  ASSERT_EQ(harness::runIn(directory, backoffExercises, {"--seed", "3", "--count", "5", "set"})
                .exitStatus,
            0);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Adding 100 and dropping the first digit keeps two decimals: round 1 gives 107, "07" and a
    // delay of 0.07 s, not 0.7. Round 14 gives 0.98 s, and round 15 starts over at 0.05 s (205,
    // "05"), so the kills fall at varied points of the run.
    const std::string delay = "0." + std::to_string(100 + round * 7).substr(1);
    std::string command = "'" + backoffExercises + "' --force --seed ";
    command += std::to_string(round) + " --count 300 set & pid=$!; sleep " + delay;
    // SIGKILL cannot be caught, so the program gets no chance to clean up. The run may already
    // have ended, hence the discarded error of kill; wait returns the killed program's status, and
    // the final true keeps that from becoming the shell's.
    command += "; kill -KILL $pid 2>/dev/null; wait $pid; true";
    const harness::runResult run = shell(directory, command);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The folder may not be missing even for a moment: removing the old set before the new one is
    // in place would show up here.
    ASSERT_TRUE(fs::is_regular_file(directory.path / "set/answers.tsv"));
    const std::string seedAndCount = seedAndCountOf(directory.read("set/answers.tsv"));
    const std::size_t count = std::stoul(seedAndCount.substr(seedAndCount.find(' ') + 1));
    // A whole set has one folder per variant plus answers.tsv: 6 entries for the starting set of
    // 5, 301 for a new one of 300. The directory around it is not checked, since a killed run may
    // leave its temporaries there.
    EXPECT_EQ(namesIn(directory.path / "set").size(), count + 1) << seedAndCount;
  }
}

}  // namespace
