// --help and --version of the six simulators, which take no other argument: what they print,
// that they run nothing and write no file, and that every other argument stays ignored.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "run_program.h"

namespace {

struct simulator {
  std::string name;
  std::string path;
};

const std::vector<simulator> simulators = {
    {"pt1b-solver", PT1B_SOLVER},       {"pt1ab-solver", PT1AB_SOLVER},
    {"pt1c-solver", PT1C_SOLVER},       {"backoff-trace5", BACKOFF_TRACE5},
    {"backoff-trace6", BACKOFF_TRACE6}, {"rtt-table", RTT_TABLE}};

// The end of every simulator's help: the two options and that the rest is ignored.
constexpr std::string_view helpEnd =
    "\n"
    "Every argument other than --help and --version is ignored.\n"
    "\n"
    "      --help       display this help and exit\n"
    "      --version    output version information and exit\n";

std::string exampleNumbers() {
  std::ifstream file(EXAMPLE_NUMBERS, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the program in a directory that holds the example random-number file, as a student's
// does. Its output goes into a pipe that is closed after a megabyte: a help or version line
// ends long before, while backoff-trace5's trace, which has no end of its own, would not.
struct runInExampleFolder {
  harness::runResult result;
  std::map<std::string, std::string> filesAfter;
};

runInExampleFolder runWithExample(const simulator& program,
                                  const std::vector<std::string>& arguments) {
  const harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, exampleNumbers());
  const harness::stopRule rule{harness::stopWay::closePipe, 1 << 20, false};
  harness::runResult result = harness::runUntilStopped(directory, program.path, rule, arguments);
  return {result, harness::filesUnder(directory.path)};
}

std::string nameOf(const testing::TestParamInfo<simulator>& info) {
  std::string name = info.param.name;
  std::erase(name, '-');
  return name;
}

class StandardOptions : public testing::TestWithParam<simulator> {};

// The usage line with the program's name, what it does in lines that fit a terminal, the two
// options; exit status 0 and nothing on standard error. Nothing was run: the folder holds
// only its random-number file (rtt-table wrote no table), and backoff-trace5 ended at once.
TEST_P(StandardOptions, HelpRunsNothing) {
  const simulator& program = GetParam();
  const runInExampleFolder run = runWithExample(program, {"--help"});
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.result.termSignal, 0);
  EXPECT_EQ(run.result.err, "");
  EXPECT_TRUE(run.result.out.starts_with("Usage: " + program.name + "\n")) << run.result.out;
  EXPECT_TRUE(run.result.out.ends_with(helpEnd)) << run.result.out;
  EXPECT_GT(run.result.out.size(), helpEnd.size() + program.name.size() + 60);
  for (const std::string& line : harness::linesOf(run.result.out)) {
    EXPECT_LE(line.size(), 80U) << line;
  }
  const std::map<std::string, std::string> onlyTheNumbers = {
      {harness::randomNumberFile, exampleNumbers()}};
  EXPECT_EQ(run.filesAfter, onlyTheNumbers);
}

TEST_P(StandardOptions, VersionRunsNothing) {
  const simulator& program = GetParam();
  const runInExampleFolder run = runWithExample(program, {"--version"});
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.out, program.name + " (lumaro-traces) " LUMARO_VERSION "\n");
  EXPECT_EQ(run.filesAfter.size(), 1U);
}

// A help that cannot be written is an error like any failed write of the programs.
TEST_P(StandardOptions, HelpToAFullDevice) {
  const simulator& program = GetParam();
  const harness::scratchDirectory directory;
  const harness::runResult run =
      harness::runIn(directory, program.path, {"--help"}, harness::outputTarget::devFull);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, program.name + ": cannot write standard output: No space left on device\n");
  EXPECT_TRUE(harness::filesUnder(directory.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Simulators, StandardOptions, testing::ValuesIn(simulators), nameOf);

// What the arguments ask for: the help, the version, or the program's own run, which
// ignores them.
enum class answer { help, version, run };

struct argumentsCase {
  std::string name;
  std::vector<std::string> arguments;
  answer expected;
};

const std::vector<argumentsCase> argumentsCases = {
    {"HelpAmongOthers", {"x", "-o", "--help", "y"}, answer::help},
    {"VersionFirst", {"--version", "--help"}, answer::version},
    {"HelpFirst", {"--help", "--version"}, answer::help},
    {"DoubleDashEndsThem", {"--", "--help", "--version"}, answer::run},
    {"Abbreviation", {"--hel", "--vers"}, answer::run},
    {"WithAValue", {"--help=yes", "--version=1"}, answer::run},
    {"ShortForms", {"-h", "-V", "-v", "-?"}, answer::run},
    {"OtherCase", {"--HELP", "--Version"}, answer::run},
    {"SingleDash", {"-help", "-version"}, answer::run},
};

class WhereTheyStand : public testing::TestWithParam<std::tuple<simulator, argumentsCase>> {};

// The answer is what the same program gives for the option alone, or without any argument, in
// a folder without a random-number file: the five simulators stop at once on the missing file,
// and rtt-table writes its tables.
TEST_P(WhereTheyStand, OnlyTheExactOptionsBeforeDoubleDashCount) {
  const simulator& program = std::get<0>(GetParam());
  const argumentsCase& each = std::get<1>(GetParam());
  const auto runIn = [&program](const std::vector<std::string>& arguments) {
    const harness::scratchDirectory directory;
    harness::runResult result = harness::runIn(directory, program.path, arguments);
    return std::tuple(result.exitStatus, result.out, result.err,
                      harness::filesUnder(directory.path));
  };
  const std::vector<std::string> alone =
      each.expected == answer::help      ? std::vector<std::string>{"--help"}
      : each.expected == answer::version ? std::vector<std::string>{"--version"}
                                         : std::vector<std::string>{};
  EXPECT_EQ(runIn(each.arguments), runIn(alone));
}

INSTANTIATE_TEST_SUITE_P(Simulators, WhereTheyStand,
                         testing::Combine(testing::ValuesIn(simulators),
                                          testing::ValuesIn(argumentsCases)),
                         [](const auto& info) {
                           std::string name = std::get<0>(info.param).name;
                           std::erase(name, '-');
                           return name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
