// backoff-exercises, run for real: every variant of a set agrees with what the three programs
// print on its file and with the answers; the rules hold; a seed makes the same bytes again;
// the quiz is well-formed and its embedded answers are the answers file's; a set is written
// whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "expected_trace.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string backoffExercises = BACKOFF_EXERCISES;
const std::string pt1bSolver = PT1B_SOLVER;
const std::string pt1abSolver = PT1AB_SOLVER;
const std::string pt1cSolver = PT1C_SOLVER;
const std::string backoffExplain = BACKOFF_EXPLAIN;

harness::runResult shell(const harness::scratchDirectory& directory, const std::string& command) {
  return harness::runIn(directory, "/bin/sh", {"-c", command});
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
  return out;
}

// The rows of answers.tsv after its options line and header, by variant.
std::map<std::string, std::vector<std::string>> answerRows(const std::string& answers) {
  std::map<std::string, std::vector<std::string>> rows;
  const std::vector<std::string> lines = harness::linesOf(answers);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> row = fields(lines[i]);
    rows[row.at(0)] = row;
  }
  return rows;
}

std::vector<std::string> variantFolders(const fs::path& set) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(set)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The success reports in what pt1ab-solver or pt1c-solver printed: station, slot and time.
struct report {
  std::string station;
  std::string slot;
  std::string time;
};
std::vector<report> reportsIn(const std::string& output) {
  static const std::regex pattern(
      "Station ([0-9]+) has successfully transmitted\nin slot number ([0-9]+) which is ([^ ]+) "
      "micro seconds");
  std::vector<report> reports;
  for (auto match = std::sregex_iterator(output.begin(), output.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    reports.push_back({(*match)[1], (*match)[2], (*match)[3]});
  }
  return reports;
}

// A set made once for the tests that only read it.
class backoffSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory = new harness::scratchDirectory();
    made = harness::runIn(*directory, backoffExercises,
                          {"--count", "40", "--seed", "2027", "--moodle", "quiz.xml", "set"});
  }
  static void TearDownTestSuite() {
    delete directory;
    directory = nullptr;
  }
  static fs::path set() { return directory->path / "set"; }

  static harness::scratchDirectory* directory;
  static harness::runResult made;
};
harness::scratchDirectory* backoffSet::directory = nullptr;
harness::runResult backoffSet::made{};

// Each program run for real on each variant's file prints the stored output, without a word
// on standard error (no warning of a file that runs out), and its successes are the answers.
TEST_F(backoffSet, RealProgramsAgreeWithTheStoredOutputsAndTheAnswers) {
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(made.out, "");
  EXPECT_EQ(made.err, "");
  const auto rows = answerRows(directory->read("set/answers.tsv"));
  const std::vector<std::string> names = variantFolders(set());
  ASSERT_EQ(names.size(), 40U);
  ASSERT_EQ(rows.size(), 40U);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    harness::scratchDirectory run;
    run.write(harness::randomNumberFile, directory->read("set/" + name + "/Lumaro_part1_rn.txt"));
    std::map<std::string, std::string> printed;
    for (const std::string& program : {pt1bSolver, pt1abSolver, pt1cSolver}) {
      const harness::runResult result = harness::runIn(run, program);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.err, "");
      const std::string stored =
          directory->read("set/" + name + "/" + fs::path(program).filename().string() + ".txt");
      harness::expectSameBytes(stored, result.out);
      printed[fs::path(program).filename().string()] = result.out;
    }
    const std::vector<report> successes = reportsIn(printed["pt1ab-solver"]);
    const std::vector<report> pt1c = reportsIn(printed["pt1c-solver"]);
    ASSERT_EQ(successes.size(), 6U);
    ASSERT_EQ(pt1c.size(), 1U);
    const std::vector<std::string> expected = {name,
                                               successes[0].station,
                                               successes[0].slot,
                                               successes[0].time,
                                               successes[5].station,
                                               successes[5].slot,
                                               successes[5].time,
                                               pt1c[0].station,
                                               pt1c[0].slot,
                                               pt1c[0].time};
    EXPECT_EQ(rows.at(name), expected);
  }
}

TEST_F(backoffSet, AnswersStartWithTheOptionsAndTheHeader) {
  const std::vector<std::string> lines = harness::linesOf(directory->read("set/answers.tsv"));
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0],
            "# backoff-exercises --seed 2027 --count 40 --values 0-99 --last-success 15-60");
  EXPECT_EQ(lines[1],
            "variant\tfirst_success_station\tfirst_success_slot\tfirst_success_time\t"
            "sixth_success_station\tsixth_success_slot\tsixth_success_time\t"
            "pt1c_station\tpt1c_slot\tpt1c_time");
}

// The numbers of a file lie in the range; the sixth success in its slots; the file holds as
// many numbers as the longest run takes (pt1c-solver's or the traces', replayed by
// backoff-explain, which says when a trace takes a number the file does not hold); no two
// variants have the same file.
void expectRulesHold(const harness::scratchDirectory& directory, const std::string& setName,
                     int64_t low, int64_t high, int64_t earliest, int64_t latest) {
  const auto rows = answerRows(directory.read(setName + "/answers.tsv"));
  std::set<std::string> files;
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    const std::string folder = std::string(setName).append("/").append(name);
    const std::string file = directory.read(folder + "/Lumaro_part1_rn.txt");
    EXPECT_TRUE(files.insert(file).second) << "a second variant with this file";
    std::stringstream in(file);
    int64_t count = 0;
    for (int64_t number; in >> number; ++count) {
      EXPECT_GE(number, low);
      EXPECT_LE(number, high);
    }
    EXPECT_GT(count, 0);
    const int64_t sixthSlot = std::stoll(row.at(5));
    EXPECT_GE(sixthSlot, earliest);
    EXPECT_LE(sixthSlot, latest);
    EXPECT_NE(directory.read(folder + "/pt1c-solver.txt"), "");
  }
}

TEST_F(backoffSet, RulesHoldForTheDefaults) { expectRulesHold(*directory, "set", 0, 99, 15, 60); }

TEST(BackoffExercises, RulesHoldForOtherRanges) {
  harness::scratchDirectory directory;
  const harness::runResult made =
      harness::runIn(directory, backoffExercises,
                     {"--count", "25", "--seed", "5", "--values", "1000-1010", "--last-success",
                      "20-25", "narrow"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  expectRulesHold(directory, "narrow", 1000, 1010, 20, 25);
  // Two numbers only: few files differ, but the set is still one of distinct files.
  const harness::runResult few = harness::runIn(
      directory, backoffExercises, {"--count", "20", "--seed", "5", "--values", "0-1", "few"});
  ASSERT_EQ(few.exitStatus, 0) << few.err;
  expectRulesHold(directory, "few", 0, 1, 15, 60);
}

// The file runs out nowhere: the longest run takes its last number, and no run takes one more.
TEST_F(backoffSet, TheLongestRunTakesTheLastNumber) {
  for (const std::string& name : variantFolders(set())) {
    SCOPED_TRACE(name);
    const fs::path folder = set() / name;
    harness::scratchDirectory run;
    std::string file = directory->read("set/" + name + "/Lumaro_part1_rn.txt");
    // Without its last number, some program runs out and warns.
    file.erase(file.find_last_of(" \n", file.size() - 2) + 1);
    run.write(harness::randomNumberFile, file);
    std::string warnings;
    for (const std::string& program : {pt1bSolver, pt1abSolver, pt1cSolver}) {
      warnings += harness::runIn(run, program).err;
    }
    EXPECT_NE(warnings, "");
  }
}

TEST(BackoffExercises, SameSeedSameBytesAndAnotherSeedDiffers) {
  harness::scratchDirectory directory;
  for (const char* name : {"one", "two"}) {
    const harness::runResult made = harness::runIn(
        directory, backoffExercises,
        {"--count", "12", "--seed", "99", "--moodle", std::string(name) + ".xml", name});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
  }
  EXPECT_EQ(harness::filesUnder(directory.path / "one"),
            harness::filesUnder(directory.path / "two"));
  EXPECT_EQ(directory.read("one.xml"), directory.read("two.xml"));
  const harness::runResult other =
      harness::runIn(directory, backoffExercises, {"--count", "12", "--seed", "100", "three"});
  ASSERT_EQ(other.exitStatus, 0) << other.err;
  const auto one = harness::filesUnder(directory.path / "one");
  const auto three = harness::filesUnder(directory.path / "three");
  for (const auto& [name, bytes] : three) {
    if (name.ends_with("Lumaro_part1_rn.txt")) {
      EXPECT_NE(bytes, one.at(name)) << name;
    }
  }
}

// Without --seed the seed is drawn and written into the options line, which makes the same
// set again.
TEST(BackoffExercises, DrawnSeedRemakesTheSet) {
  harness::scratchDirectory directory;
  const harness::runResult made =
      harness::runIn(directory, backoffExercises, {"--count", "5", "first"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string optionsLine = harness::linesOf(directory.read("first/answers.tsv")).at(0);
  ASSERT_TRUE(std::regex_match(optionsLine,
                               std::regex("# backoff-exercises --seed [0-9]+ --count 5 --values "
                                          "0-99 --last-success 15-60")))
      << optionsLine;
  const harness::runResult again = shell(
      directory, "'" + backoffExercises + "' " +
                     optionsLine.substr(std::string("# backoff-exercises ").size()) + " second");
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(harness::filesUnder(directory.path / "first"),
            harness::filesUnder(directory.path / "second"));
}

// xmllint's result of an XPath expression over the quiz.
std::string xpath(const harness::scratchDirectory& directory, const std::string& expression) {
  const harness::runResult result =
      harness::runIn(directory, "/usr/bin/xmllint", {"--xpath", expression, "quiz.xml"});
  EXPECT_EQ(result.exitStatus, 0) << expression << ": " << result.err;
  // xmllint ends what it prints with a newline of its own.
  return result.out.ends_with('\n') ? result.out.substr(0, result.out.size() - 1) : result.out;
}

// The embedded answers of a question text, each by the rule {1:NUMERICAL:=VALUE:TOLERANCE}
// with a number as value and a tolerance not below 0, no blanks.
struct embeddedAnswer {
  std::string value;
  std::string tolerance;
};
std::vector<embeddedAnswer> embeddedAnswers(const std::string& html) {
  static const std::regex braces("\\{([^{}]*)\\}");
  static const std::regex rule("1:NUMERICAL:=(-?[0-9]+(\\.[0-9]+)?):([0-9]+(\\.[0-9]+)?)");
  std::vector<embeddedAnswer> answers;
  for (auto match = std::sregex_iterator(html.begin(), html.end(), braces);
       match != std::sregex_iterator(); ++match) {
    const std::string inside = (*match)[1];
    std::smatch parts;
    EXPECT_TRUE(std::regex_match(inside, parts, rule)) << inside;
    answers.push_back({parts[1], parts[3]});
  }
  return answers;
}

std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

TEST_F(backoffSet, QuizIsWellFormedAndItsAnswersAreTheAnswersFile) {
  const harness::runResult lint =
      harness::runIn(*directory, "/usr/bin/xmllint", {"--noout", "quiz.xml"});
  ASSERT_EQ(lint.exitStatus, 0) << lint.err;
  EXPECT_EQ(lint.err, "");
  const std::string quiz = directory->read("quiz.xml");
  EXPECT_TRUE(quiz.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>"));
  EXPECT_EQ(xpath(*directory, "count(/quiz/question)"), "41");
  EXPECT_EQ(xpath(*directory, "string(/quiz/question[1]/@type)"), "category");
  EXPECT_EQ(xpath(*directory, "string(/quiz/question[1]/category/text)"),
            "$course$/Backoff variants");
  EXPECT_EQ(xpath(*directory, "count(/quiz/question[@type='cloze'])"), "40");
  const auto rows = answerRows(directory->read("set/answers.tsv"));
  int question = 2;
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    const std::string at = "/quiz/question[" + std::to_string(question++) + "]";
    EXPECT_EQ(xpath(*directory, "string(" + at + "/name/text)"), name);
    const std::string html = xpath(*directory, "string(" + at + "/questiontext/text)");
    const std::vector<embeddedAnswer> answers = embeddedAnswers(html);
    // The first success's station, slot and time; the sixth's slot; pt1c-solver's station and
    // slot.
    const std::vector<std::pair<std::size_t, std::string>> due = {{1, "0"}, {2, "0"}, {3, "0.05"},
                                                                  {5, "0"}, {7, "0"}, {8, "0"}};
    ASSERT_EQ(answers.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
      EXPECT_EQ(std::stod(answers[i].value), std::stod(row.at(due[i].first))) << i;
      EXPECT_EQ(answers[i].tolerance, due[i].second) << i;
    }
    // The numbers of the file in their order.
    std::string numbers = directory->read("set/" + name + "/Lumaro_part1_rn.txt");
    std::replace(numbers.begin(), numbers.end(), '\n', ' ');
    numbers.pop_back();
    EXPECT_NE(html.find("<code>" + numbers + "</code>"), std::string::npos);
  }
}

// A line as a terminal shows it: each tab as the blanks up to the next multiple of 8 columns.
std::string asOnATerminal(const std::string& line) {
  std::string shown;
  for (const char c : line) {
    if (c == '\t') {
      shown.append(8 - shown.size() % 8, ' ');
    } else {
      shown += c;
    }
  }
  return shown;
}

// backoff-explain's lines laid out for a browser: without tabs, and the notes in one column
// two blanks after the longest line that has one.
std::string laidOutForABrowser(const std::string& explained) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t column = 0;
  for (const std::string& line : harness::linesOf(explained)) {
    const std::size_t note = line.find("\t# ");
    lines.emplace_back(asOnATerminal(line.substr(0, note)),
                       note == std::string::npos ? "" : line.substr(note + 3));
    if (note != std::string::npos) column = std::max(column, lines.back().first.size() + 2);
  }
  std::string text;
  for (const auto& [shown, note] : lines) {
    text += shown;
    if (!note.empty()) text += std::string(column - shown.size(), ' ') + "# " + note;
    text += '\n';
  }
  return text;
}

// The feedback is backoff-explain's output on the variant's trace up to the first success,
// laid out for a browser: no tab, the notes lined up, in a box that scrolls sideways.
TEST_F(backoffSet, FeedbackIsWhatBackoffExplainWrites) {
  const auto rows = answerRows(directory->read("set/answers.tsv"));
  int question = 2;
  for (const auto& [name, row] : rows) {
    SCOPED_TRACE(name);
    const std::string at = "/quiz/question[" + std::to_string(question++) + "]";
    const std::string feedback = xpath(*directory, "string(" + at + "/generalfeedback/text)");
    const harness::runResult explained = shell(
        *directory, std::string("cd set/")
                        .append(name)
                        .append(" && '")
                        .append(backoffExplain)
                        .append("' --numbers Lumaro_part1_rn.txt pt1b-solver pt1b-solver.txt"));
    ASSERT_EQ(explained.exitStatus, 0) << explained.err;
    const std::size_t success = explained.out.find("Success!");
    ASSERT_NE(success, std::string::npos);
    const std::string firstLines = explained.out.substr(0, explained.out.find('\n', success) + 1);
    EXPECT_NE(feedback.find("<pre style=\"max-width: 100%; overflow-x: auto; white-space: pre\">" +
                            htmlEscaped(laidOutForABrowser(firstLines)) + "</pre>"),
              std::string::npos)
        << feedback;
    EXPECT_EQ(feedback.find('\t'), std::string::npos);
  }
}

TEST(BackoffExercises, FolderThatIsNotEmptyIsRefusedUnlessForced) {
  harness::scratchDirectory directory;
  fs::create_directory(directory.path / "set");
  directory.write("set/mine.txt", "a student's file\n");
  const harness::runResult refused =
      harness::runIn(directory, backoffExercises, {"--count", "3", "set"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "backoff-exercises: set: exists and is not empty (--force replaces it)\n");
  EXPECT_EQ(harness::filesUnder(directory.path / "set"),
            (std::map<std::string, std::string>{{"mine.txt", "a student's file\n"}}));
  const harness::runResult forced = harness::runIn(
      directory, backoffExercises, {"--count", "3", "--seed", "1", "--force", "set/"});
  EXPECT_EQ(forced.exitStatus, 0) << forced.err;
  EXPECT_EQ(variantFolders(directory.path / "set"),
            (std::vector<std::string>{"001", "002", "003"}));
  EXPECT_FALSE(fs::exists(directory.path / "set/mine.txt"));
  // An empty folder is taken as it is.
  fs::create_directory(directory.path / "empty");
  EXPECT_EQ(harness::runIn(directory, backoffExercises, {"--count", "2", "empty"}).exitStatus, 0);
  EXPECT_TRUE(fs::exists(directory.path / "empty/answers.tsv"));
  // A file is never a set's folder.
  directory.write("file", "x");
  const harness::runResult file = harness::runIn(directory, backoffExercises, {"--force", "file"});
  EXPECT_EQ(file.exitStatus, 1);
  EXPECT_EQ(file.err, "backoff-exercises: file: exists and is not a folder\n");
}

// Nothing of the set or the quiz is left but what was there before, and no temporary file.
void expectNothingLeftBut(const harness::scratchDirectory& directory,
                          const std::set<std::string>& before) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory.path)) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, before);
}

TEST(BackoffExercises, RulesThatCannotBeMetLeaveNothing) {
  harness::scratchDirectory directory;
  const harness::runResult result = harness::runIn(
      directory, backoffExercises, {"--last-success", "6-6", "--moodle", "quiz.xml", "set"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("backoff-exercises: no variant 1 in 10000 draws: "))
      << result.err;
  expectNothingLeftBut(directory, {});
}

// A write that fails half way (a file size limit the quiz passes after a few questions)
// leaves the old set as it was, and no quiz.
TEST(BackoffExercises, FailureHalfWayLeavesTheOldSet) {
  harness::scratchDirectory directory;
  ASSERT_EQ(harness::runIn(directory, backoffExercises, {"--count", "2", "--seed", "1", "set"})
                .exitStatus,
            0);
  const auto old = harness::filesUnder(directory.path / "set");
  // No trap: the program itself takes a file size limit as a write error, not as the signal
  // that would end it with its temporaries left behind.
  const harness::runResult failed =
      shell(directory, "ulimit -f 64; exec '" + backoffExercises +
                           "' --count 500 --force --moodle quiz.xml set");
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.err, "backoff-exercises: cannot write quiz.xml: File too large\n");
  EXPECT_EQ(harness::filesUnder(directory.path / "set"), old);
  expectNothingLeftBut(directory, {"set"});
}

// A quiz that cannot be put in place (its name is a folder) takes the new set away again: the
// earlier set stays as it was, exit status 1, and nothing new is left.
TEST(BackoffExercises, QuizThatCannotBePutInPlaceKeepsTheOldSet) {
  harness::scratchDirectory directory;
  ASSERT_EQ(harness::runIn(directory, backoffExercises, {"--count", "2", "--seed", "1", "set"})
                .exitStatus,
            0);
  const auto old = harness::filesUnder(directory.path / "set");
  std::filesystem::create_directory(directory.path / "quiz.xml");
  const harness::runResult failed =
      harness::runIn(directory, backoffExercises,
                     {"--count", "3", "--seed", "2", "--force", "--moodle", "quiz.xml", "set"});
  EXPECT_EQ(failed.exitStatus, 1);
  // The message names the quiz, not the temporary file that is gone.
  EXPECT_EQ(failed.err, "backoff-exercises: cannot write quiz.xml: Is a directory\n");
  EXPECT_EQ(harness::filesUnder(directory.path / "set"), old);
  expectNothingLeftBut(directory, {"set", "quiz.xml"});
}

// --moodle writes the quiz as rtt-table writes a table: a symbolic link of its name is
// replaced, a FIFO is written through and stays a FIFO.
TEST(BackoffExercises, QuizReplacesALinkAndGoesThroughAFifo) {
  harness::scratchDirectory directory;
  std::filesystem::create_symlink("elsewhere.xml", directory.path / "linked.xml");
  ASSERT_EQ(harness::runIn(directory, backoffExercises,
                           {"--count", "2", "--seed", "1", "--moodle", "linked.xml", "set"})
                .exitStatus,
            0);
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::symlink_status(directory.path / "linked.xml")));
  EXPECT_FALSE(std::filesystem::exists(directory.path / "elsewhere.xml"));
  const harness::runResult through =
      shell(directory, "mkfifo pipe.xml && { cat pipe.xml > read.xml & } && '" + backoffExercises +
                           "' --count 2 --seed 1 --moodle pipe.xml other && wait");
  EXPECT_EQ(through.exitStatus, 0) << through.err;
  EXPECT_TRUE(std::filesystem::is_fifo(directory.path / "pipe.xml"));
  EXPECT_EQ(directory.read("read.xml"), directory.read("linked.xml"));
}

// SIGTERM, SIGINT and SIGHUP remove the temporary set and quiz; the process ends by the signal.
TEST(BackoffExercises, SignalsLeaveNothingBehind) {
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal);
    harness::scratchDirectory directory;
    // A shell without job control starts a background job with SIGINT ignored, which the
    // program keeps ignored; env gives it the default back.
    const harness::runResult run =
        shell(directory, "env --default-signal=INT '" + backoffExercises +
                             "' --count 1000000 --moodle quiz.xml set & pid=$!; "
                             "while [ -z \"$(ls -A)\" ]; do sleep 0.01; done; kill -" +
                             signal + " $pid; wait $pid; echo $? > status");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(directory.read("status"), "0\n");
    expectNothingLeftBut(directory, {"status"});
  }
}

struct usageCase {
  std::vector<std::string> arguments;
  std::string message;
};

TEST(BackoffExercises, UsageErrors) {
  const std::vector<usageCase> cases = {
      {{}, "missing operand DIR"},
      {{"a", "b"}, "extra operand 'b'"},
      {{"."}, "DIR '.' names no folder that can be replaced"},
      {{".."}, "DIR '..' names no folder that can be replaced"},
      {{""}, "DIR '' names no folder that can be replaced"},
      {{"--count", "0", "a"}, "--count: '0' is not a number from 1 to 1000000"},
      {{"--count", "1000001", "a"}, "--count: '1000001' is not a number from 1 to 1000000"},
      {{"--seed", "-1", "a"}, "--seed: '-1' is not a number from 0 to 2^64 - 1"},
      {{"--values", "99-0", "a"}, "--values: '99-0' is not LO-HI with 0 <= LO <= HI <= 2147483647"},
      {{"--values", "0-2147483648", "a"},
       "--values: '0-2147483648' is not LO-HI with 0 <= LO <= HI <= 2147483647"},
      {{"--last-success", "15", "a"},
       "--last-success: '15' is not MIN-MAX with 0 <= MIN <= MAX <= 99999"},
      {{"--colour", "a"}, "unrecognized option '--colour'"},
  };
  for (const usageCase& each : cases) {
    harness::scratchDirectory directory;
    const harness::runResult result = harness::runIn(directory, backoffExercises, each.arguments);
    EXPECT_EQ(result.exitStatus, 2) << each.message;
    EXPECT_TRUE(result.err.starts_with("backoff-exercises: " + each.message + "\n")) << result.err;
    EXPECT_NE(result.err.find("Usage: backoff-exercises "), std::string::npos) << result.err;
    expectNothingLeftBut(directory, {});
  }
}

TEST(BackoffExercises, HelpAndVersion) {
  harness::scratchDirectory directory;
  const harness::runResult help = harness::runIn(directory, backoffExercises, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: backoff-exercises [--count N]")) << help.out;
  const harness::runResult version = harness::runIn(directory, backoffExercises, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("backoff-exercises (lumaro-traces) ")) << version.out;
}

}  // namespace
