/*
 * Builds the random-number files that trace tests feed to a program and judges what the program
 * then printed. Good files come as number lists that fileText turns into file text, while bad ones
 * carry their raw text together with the expected message. Both judging functions hand standard
 * output to traceCheck::checkTrace and then compare its findings with the exit status or standard
 * error. They use only non-fatal expectations, so one run can report several failures.
 */
#include "trace_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "failure.h"

namespace contention {
const char* const programName = "backoff trace test";
}

namespace traceRuns {

std::string fileText(const std::vector<int32_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    text += std::to_string(numbers[i]);
    // Every tenth number ends a line. The last number also gets a separator, so {5} becomes "5 "
    // and an empty list gives empty text.
    text += (i + 1) % 10 == 0 ? '\n' : ' ';
  }
  return text;
}

std::vector<numberFile> sampleFiles() {
  // Far more than a stopped run draws, also beyond the pipe's worth of trace that the reader
  // leaves unread when it stops.
  constexpr std::size_t length = 20000;
  // The three random files draw from this one engine in turn, so adding, removing or reordering a
  // draw in the loop changes the numbers that follow in all of them.
  std::mt19937 fixedNumbers(12345);  // the same files in every test run
  std::uniform_int_distribution<int32_t> small(0, 9);
  std::uniform_int_distribution<int32_t> large(0, 2147483647);
  numberFile zeros{"zeros", std::vector<int32_t>(length, 0)};
  numberFile smallNumbers{"small numbers", {}};
  numberFile largeNumbers{"large numbers", {2147483647, 2147483646}};
  numberFile alternating{"zeros and large numbers in turn", {}};
  for (std::size_t i = 0; i < length; ++i) {
    smallNumbers.numbers.push_back(small(fixedNumbers));
    largeNumbers.numbers.push_back(large(fixedNumbers));
    alternating.numbers.push_back(i % 2 == 0 ? 0 : large(fixedNumbers));
  }
  numberFile oneNumber{"one number", {5}};
  return {zeros, smallNumbers, largeNumbers, alternating, oneNumber};
}

// Sets the bound below equal to failureChance and solves it for margin. For n = 10000 and a chance
// of 1e-9 that is sqrt(21.42 / 20000), about 0.033; four times as many values halve it. n must be
// positive.
double meanMargin(int64_t n, double failureChance) {
  // P(|mean - expectation| >= margin) <= 2 exp(-2 n margin^2)
  return std::sqrt(std::log(2 / failureChance) / (2 * static_cast<double>(n)));
}

std::vector<badFileCase> badFileCases() {
  return {
      {"Missing", nullptr, {}, "cannot open Lumaro_part1_rn.txt: No such file or directory"},
      {"Empty", "", {}, "Lumaro_part1_rn.txt: holds no numbers"},
      {"Blank", " \n\t\n", {}, "Lumaro_part1_rn.txt: holds no numbers"},
      {"NotAnInteger", "x", {}, "Lumaro_part1_rn.txt:1: word 1 \"x\" is not a decimal integer"},
      {"Negative", "-1", {}, "Lumaro_part1_rn.txt:1: word 1 \"-1\" is negative"},
      {"AboveTheRange",
       "0\n2147483648",
       {0},
       "Lumaro_part1_rn.txt:2: word 2 \"2147483648\" is out of range (above 2147483647)"},
  };
}

void PrintTo(const badFileCase& bad, std::ostream* out) { *out << bad.name; }

void expectStopAtBadWord(const harness::runResult& run, const badFileCase& bad,
                         const traceCheck::traceProgram& program, const std::string& programName) {
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, programName + ": " + bad.message + "\n");
  // A null content means the file never existed, so there is no trace to check; an empty string is
  // a file that exists and goes on to checkTrace.
  if (bad.content == nullptr) {
    EXPECT_EQ(run.out, "");
    return;
  }
  traceCheck::checkResult check = traceCheck::checkTrace(run.out, bad.validNumbers, program,
                                                         traceCheck::traceEnd::stoppedEarly);
  EXPECT_EQ(check.fault, "");
  EXPECT_TRUE(check.endsAtNumberRead) << run.out;
  // For "0\n2147483648" this expects exactly one number read, the 0 before the bad word.
  EXPECT_EQ(check.numbersRead, static_cast<int64_t>(bad.validNumbers.size()));
}

traceCheck::checkResult expectValidRun(const harness::runResult& run, const numberFile& file,
                                       const traceCheck::traceProgram& program,
                                       traceCheck::traceEnd end, const std::string& programName) {
  traceCheck::checkResult check = traceCheck::checkTrace(run.out, file.numbers, program, end);
  EXPECT_EQ(check.fault, "") << "file: " << file.name;
  const bool warned = !run.err.empty();
  if (warned) {
    EXPECT_TRUE(
        run.err.starts_with(programName + ": " + harness::randomNumberFile + ": out of numbers"))
        << run.err;
    // The first newline must also be the last character, which rules out both a second line and a
    // missing line end.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one warning line: " << run.err;
  }
  // A run stopped early that warned without a visible reuse passes through both branches unjudged.
  if (check.numbersReused) {
    EXPECT_TRUE(warned) << "file: " << file.name;
  } else if (end == traceCheck::traceEnd::byItsRules) {
    EXPECT_FALSE(warned) << "file: " << file.name;
  }
  return check;
}

}  // namespace traceRuns
