// A bad random-number file given with a right trace: numbers pasted with commas, an empty
// file, a picture or UTF-16 text in its place. The run stops at the file, the trace goes on:
// the numbers are at fault, and the check says so as trouble (exit status 2), naming the file
// and its word, never the trace's line as wrong.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

using namespace std::string_literals;

const std::string explainer = BACKOFF_EXPLAIN;
const std::string workedExample = "1 1 3 3 0 1 3 0 3 1 2 1 2\n";

struct badNumbers {
  const char* name;
  std::string content;
  std::string message;  // standard error after "backoff-explain: "
};

void PrintTo(const badNumbers& row, std::ostream* out) { *out << row.name; }

const std::string advice =
    ": the random-number file is at fault, not the trace. Give the numbers the trace was made "
    "with: whole numbers separated by blanks or newlines, without commas (--numbers FILE names "
    "the file)\n";
const std::string notText = "numbers.txt is not a text file: ";
const std::string holdsNumbers =
    "; the random-number file holds whole numbers separated by blanks\n";

class BadNumbersFile : public testing::TestWithParam<badNumbers> {};

TEST_P(BadNumbersFile, IsTroubleNamedByTheFile) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, workedExample);
  const harness::runResult trace = harness::runIn(directory, PT1B_SOLVER);
  ASSERT_EQ(trace.exitStatus, 0);
  directory.write("trace.txt", trace.out);
  directory.write("numbers.txt", GetParam().content);
  for (const char* option : {"--exact", "--partial", "--html"}) {
    SCOPED_TRACE(option);
    const harness::runResult run = harness::runIn(
        directory, explainer, {option, "--numbers", "numbers.txt", "pt1b-solver", "trace.txt"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err, "backoff-explain: " + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadNumbersFile,
    testing::Values(
        badNumbers{"PastedWithCommas", "1, 1, 3, 3, 0, 1, 3, 0, 3, 1, 2, 1, 2\n",
                   "numbers.txt:1: word 1 \"1,\" is not a decimal integer; the run stops there, "
                   "and the trace goes on after line 2" +
                       advice},
        badNumbers{"Empty", "",
                   "numbers.txt: holds no numbers; the run stops there, and the trace goes on "
                   "after line 2" +
                       advice},
        badNumbers{"BlanksOnly", " \n\n\t\n",
                   "numbers.txt: holds no numbers; the run stops there, and the trace goes on "
                   "after line 2" +
                       advice},
        badNumbers{"WordAfterTheFirstNumbers", "1 1 3 3 0 1 three\n",
                   "numbers.txt:1: word 7 \"three\" is not a decimal integer; the run stops "
                   "there, and the trace goes on after line 17" +
                       advice},
        badNumbers{
            "Utf16",
            "\xFF\xFE"
            "1\0 \0001\0 \0003\0"s,
            notText + "it is UTF-16 text; save it as UTF-8 (or plain text) instead" + holdsNumbers},
        badNumbers{"Picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
                   notText + "it begins with the bytes of a PNG image" + holdsNumbers}),
    [](const testing::TestParamInfo<badNumbers>& info) { return info.param.name; });

}  // namespace
