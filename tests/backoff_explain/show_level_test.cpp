// --show hints and --show verdict: what a check tells when the teacher keeps the answers back.
// With hints a wrong line gets the rule it breaks, in words, and never the line due or its
// arithmetic; with verdict only its number. Neither prints the explained trace, whose notes
// are the arithmetic of every line, and the page of --html keeps to the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string explainer = BACKOFF_EXPLAIN;

struct slip {
  const char* name;
  std::size_t line;      // the line replaced, from 1
  std::string replaced;  // by this text
  std::string hint;      // after "trace.txt:LINE: found "...": "
  std::string due;       // a part of the line due or its arithmetic that hints never show
};

void PrintTo(const slip& row, std::ostream* out) { *out << row.name; }

struct checked {
  std::string trace;  // the worked example's trace with the slip
  std::string found;  // the line found, as messages quote it
};

checked slipped(const harness::scratchDirectory& directory, const slip& row) {
  directory.write(harness::randomNumberFile, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  std::vector<std::string> lines = harness::linesOf(harness::runIn(directory, PT1B_SOLVER).out);
  lines[row.line - 1] = row.replaced;
  std::string found = "\"";
  for (const char c : row.replaced) found += c == '\t' ? std::string("\\t") : std::string(1, c);
  return {harness::joinedLines(lines), found + "\""};
}

class ShowLevel : public testing::TestWithParam<slip> {};

TEST_P(ShowLevel, HintsTellTheRuleAndVerdictTheLine) {
  const slip& row = GetParam();
  harness::scratchDirectory directory;
  const checked given = slipped(directory, row);
  directory.write("trace.txt", given.trace);
  const std::string where = "backoff-explain: trace.txt:" + std::to_string(row.line) + ": ";

  const harness::runResult hints =
      harness::runIn(directory, explainer, {"--show", "hints", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(hints.exitStatus, 1);
  EXPECT_EQ(hints.out, "");
  EXPECT_EQ(hints.err, where + "found " + given.found + ": " + row.hint + "\n");

  const harness::runResult verdict =
      harness::runIn(directory, explainer, {"--show=verdict", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(verdict.exitStatus, 1);
  EXPECT_EQ(verdict.out, "");
  EXPECT_EQ(verdict.err, where + "the first wrong line\n");

  // The full check names what the hints keep back.
  const harness::runResult full =
      harness::runIn(directory, explainer, {"--show", "full", "pt1b-solver", "trace.txt"});
  EXPECT_NE(full.err.find(row.due), std::string::npos) << full.err;

  const harness::runResult hintPage = harness::runIn(
      directory, explainer, {"--html", "--show", "hints", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(hintPage.exitStatus, 1);
  EXPECT_EQ(hintPage.err, hints.err);
  EXPECT_NE(hintPage.out.find("(hints)</h1>"), std::string::npos);
  EXPECT_NE(hintPage.out.find(row.hint), std::string::npos);
  EXPECT_EQ(hintPage.out.find(row.due), std::string::npos);
  EXPECT_EQ(hintPage.out.find("0 + 1 + (1 mod 2) = 2"), std::string::npos) << "a right line's note";

  const harness::runResult verdictPage = harness::runIn(
      directory, explainer, {"--html", "--show", "verdict", "pt1b-solver", "trace.txt"});
  EXPECT_EQ(verdictPage.exitStatus, 1);
  EXPECT_NE(verdictPage.out.find("(verdict)</h1>"), std::string::npos);
  EXPECT_NE(verdictPage.out.find("Line " + std::to_string(row.line) + " is wrong"),
            std::string::npos);
  EXPECT_EQ(verdictPage.out.find(row.hint), std::string::npos);
  EXPECT_EQ(verdictPage.out.find(row.due), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Slips, ShowLevel,
    testing::Values(
        slip{"BackoffWithoutItsPlusOne", 18, "\tStation 0: backing off to slot 5  collisions: 2",
             "the slot a station backs off to is the slot of its collision, plus 1, plus the next "
             "number of the random-number file mod 2 to the power of its collision count",
             "2 + 1 + (3 mod 4) = 6"},
        slip{"CollisionsNotCounted", 18, "\tStation 0: backing off to slot 6  collisions: 1",
             "the collision count after a collision is one more than before",
             "backing off to slot 6  collisions: 2"},
        slip{"SuccessWithoutItsMarker", 13, "\tStation 4 Success!",
             "a success line ends with the marker the program prints for that success",
             "<==== \\tSolution Part1b"},
        slip{"NextSlotSkipped", 12, "Checking time slot: 2", "the slots come one after another",
             "expected \"Checking time slot: 1\""}),
    [](const testing::TestParamInfo<slip>& info) { return info.param.name; });

// A right trace: exit status 0 and nothing at all, at both levels.
TEST(ShowLevel, RightTraceTellsNothing) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  directory.write("trace.txt", harness::runIn(directory, PT1B_SOLVER).out);
  for (const char* level : {"hints", "verdict"}) {
    const harness::runResult run =
        harness::runIn(directory, explainer, {"--show", level, "pt1b-solver", "trace.txt"});
    EXPECT_EQ(run.exitStatus, 0) << level;
    EXPECT_EQ(run.out, "") << level;
    EXPECT_EQ(run.err, "") << level;
  }
}

}  // namespace
