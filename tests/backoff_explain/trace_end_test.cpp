// The end of a trace as editors leave it: the run's last empty line dropped, or one more empty
// line added. Read as written, such a trace is right with a note; with --exact the difference
// is the fault. A trace that stops after a slot's hyphens within the run stays wrong, and two
// more empty lines are more than an editor adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_trace.h"
#include "run_program.h"

namespace {

const std::string explainer = BACKOFF_EXPLAIN;

struct program {
  const char* name;
  const char* path;
  const char* numbers;
  const char* endReason;       // why the end of the trace is due after the run's last line
  const char* lastLineReason;  // why the empty line is due, the trace ending before it
};

const program pt1b{"pt1b-solver", PT1B_SOLVER, "1 1 3 3 0 1 3 0 3 1 2 1 2\n",
                   "the sixth success ended the run",
                   "success 6 of 6 in slot 9; a line of hyphens and an empty line end the run"};
const program pt1ab{"pt1ab-solver", PT1AB_SOLVER, "1 1 3 3 0 1 3 0 3 1 2 1 2\n",
                    "the sixth success ended the run",
                    "success 6 of 6 in slot 9; a line of hyphens and an empty line end the run"};
const program pt1c{"pt1c-solver", PT1C_SOLVER, "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n",
                   "the report ends the run", ""};

// How the trace's end is edited: the lines of the program's trace become the lines given.
enum class edit {
  dropLastEmptyLine,
  addEmptyLine,
  addEmptyLineWithCr,
  addBlanks,
  addTwoEmptyLines
};

struct endCase {
  const char* name;
  const program* traced;
  edit change;
  bool rightAsWritten;  // else wrong both ways, at the first line added
};

void PrintTo(const endCase& row, std::ostream* out) { *out << row.name; }

std::string edited(const std::string& trace, edit change) {
  switch (change) {
    case edit::dropLastEmptyLine: return trace.substr(0, trace.size() - 1);
    case edit::addEmptyLine: return trace + "\n";
    case edit::addEmptyLineWithCr: return trace + "\r\n";
    case edit::addBlanks: return trace + " \t";
    case edit::addTwoEmptyLines: return trace + "\n\n";
  }
  return trace;
}

std::string withoutNotes(const std::string& explained) {
  std::string text;
  for (const std::string& line : harness::linesOf(explained)) {
    text += line.substr(0, line.find("\t# ")) + "\n";
  }
  return text;
}

class TraceEnd : public testing::TestWithParam<endCase> {};

TEST_P(TraceEnd, IsReadAsWrittenAndReportedExactly) {
  const endCase& row = GetParam();
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, row.traced->numbers);
  const std::string trace = harness::runIn(directory, row.traced->path).out;
  const auto lines = static_cast<int64_t>(harness::linesOf(trace).size());
  directory.write("trace.txt", edited(trace, row.change));
  const std::string where = "backoff-explain: trace.txt:";
  const bool dropped = row.change == edit::dropLastEmptyLine;
  // What the line after the end is shown as: its blanks and CR escaped.
  const std::string added = row.change == edit::addEmptyLineWithCr ? "\\r"
                            : row.change == edit::addBlanks        ? " \\t"
                                                                   : "";
  const std::string exactFault =
      dropped
          ? where + std::to_string(lines) +
                ": expected \"\", found the end of the trace: " + row.traced->lastLineReason + "\n"
          : where + std::to_string(lines + 1) + ": expected the end of the trace, found \"" +
                added + "\": " + row.traced->endReason + "\n";

  const harness::runResult asWritten =
      harness::runIn(directory, explainer, {row.traced->name, "trace.txt"});
  if (row.rightAsWritten) {
    EXPECT_EQ(asWritten.exitStatus, 0);
    EXPECT_EQ(asWritten.err,
              dropped ? "backoff-explain: trace.txt: the trace ends without the empty line that "
                        "ends the run, read as there; with --exact it is a difference\n"
                      : where + std::to_string(lines + 1) +
                            ": an empty line after the end of the run, read as not there; with "
                            "--exact it is a difference\n");
    // The trace comes back as it is, without the line it lacks.
    harness::expectSameBytes(
        withoutNotes(asWritten.out),
        edited(trace, row.change) + (row.change == edit::addBlanks ? "\n" : ""));
  } else {
    EXPECT_EQ(asWritten.exitStatus, 1);
    EXPECT_EQ(asWritten.err,
              where + std::to_string(lines + 1) +
                  ": expected the end of the trace, found \"\": " + row.traced->endReason + "\n");
  }
  const harness::runResult exact =
      harness::runIn(directory, explainer, {"--exact", row.traced->name, "trace.txt"});
  EXPECT_EQ(exact.exitStatus, 1);
  EXPECT_EQ(exact.err, exactFault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceEnd,
    testing::Values(endCase{"Pt1bWithoutItsLastEmptyLine", &pt1b, edit::dropLastEmptyLine, true},
                    endCase{"Pt1abWithoutItsLastEmptyLine", &pt1ab, edit::dropLastEmptyLine, true},
                    endCase{"Pt1bWithOneMoreEmptyLine", &pt1b, edit::addEmptyLine, true},
                    endCase{"Pt1abWithOneMoreEmptyLineAndCr", &pt1ab, edit::addEmptyLineWithCr,
                            true},
                    endCase{"Pt1cWithOneMoreEmptyLine", &pt1c, edit::addEmptyLine, true},
                    endCase{"Pt1bWithBlanksAfterTheEnd", &pt1b, edit::addBlanks, true},
                    endCase{"Pt1bWithTwoMoreEmptyLines", &pt1b, edit::addTwoEmptyLines, false},
                    endCase{"Pt1cWithTwoMoreEmptyLines", &pt1c, edit::addTwoEmptyLines, false}),
    [](const testing::TestParamInfo<endCase>& info) { return info.param.name; });

// A trace cut after the hyphens of a slot within the run lacks more than the empty line: it is
// wrong where the empty line is due, as before, also read as written.
TEST(TraceEnd, CutAfterTheHyphensOfASlotIsWrong) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, pt1b.numbers);
  const std::vector<std::string> lines = harness::linesOf(harness::runIn(directory, pt1b.path).out);
  directory.write("trace.txt",
                  harness::joinedLines(std::vector<std::string>(lines.begin(), lines.begin() + 9)));
  for (const char* comparison : {"--partial", "--exact"}) {
    const harness::runResult run = harness::runIn(directory, explainer, {pt1b.name, "trace.txt"});
    EXPECT_EQ(run.exitStatus, 1) << comparison;
    EXPECT_EQ(
        run.err,
        "backoff-explain: trace.txt:10: expected \"\", found the end of the trace: slot 0, no "
        "success yet; the run goes on to the sixth success\n");
  }
  // With --partial a trace may stop after any line, the hyphens too.
  const harness::runResult partial =
      harness::runIn(directory, explainer, {"--partial", pt1b.name, "trace.txt"});
  EXPECT_EQ(partial.exitStatus, 0) << partial.err;
}

}  // namespace
