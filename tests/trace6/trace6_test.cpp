// backoff-trace6 on real runs: every trace obeys the rules, the run ends at its first success
// or after slot 9 with status 0, and the first-slot and backoff draws are fair.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "run_program.h"
#include "trace_checker.h"
#include "trace_runs.h"

namespace {

using traceCheck::backoffTrace6;
using traceCheck::traceEnd;
using traceRuns::negligible;

const std::string program = BACKOFF_TRACE6;
const std::string programName = "backoff-trace6";

constexpr int runsPerFile = 40;

TEST(BackoffTrace6, EveryRunObeysTheRulesAndTheDrawsAreFair) {
  int64_t endedBySuccess = 0;
  int64_t endedAfterSlotNine = 0;
  int64_t firstSlotDraws = 0;
  std::array<int64_t, traceCheck::mostStations> firstSlotTwos{};
  int64_t backoffsWithRange = 0;
  double backoffFractionSum = 0;
  for (const traceRuns::numberFile& file : traceRuns::sampleFiles()) {
    for (int i = 0; i < runsPerFile; ++i) {
      harness::runResult run = harness::runWithNumbers(program, traceRuns::fileText(file.numbers));
      ASSERT_EQ(run.exitStatus, 0) << file.name << "\n" << run.err;
      traceCheck::checkResult check =
          traceRuns::expectValidRun(run, file, backoffTrace6, traceEnd::byItsRules, programName);
      if (!check.fault.empty()) return;
      ++(check.endedBySuccess ? endedBySuccess : endedAfterSlotNine);
      firstSlotDraws += check.firstSlotDraws;
      for (std::size_t n = 0; n < firstSlotTwos.size(); ++n)
        firstSlotTwos[n] += check.firstSlotTwos[n];
      backoffsWithRange += check.backoffsWithRange;
      backoffFractionSum += check.backoffFractionSum;
    }
  }
  // Both ends occur: the zero file ends without a success unless exactly one station drew
  // slot 1 (chance 6/64 per run), the other files end with a success almost always.
  EXPECT_GT(endedBySuccess, 0);
  EXPECT_GT(endedAfterSlotNine, 0);

  int64_t twos = 0;
  const int64_t drawsPerStation = firstSlotDraws / backoffTrace6.stationsExamined;
  for (int64_t stationTwos : firstSlotTwos) {
    twos += stationTwos;
    EXPECT_NEAR(static_cast<double>(stationTwos) / drawsPerStation, 0.5,
                traceRuns::meanMargin(drawsPerStation, negligible));
  }
  EXPECT_NEAR(static_cast<double>(twos) / firstSlotDraws, 0.5,
              traceRuns::meanMargin(firstSlotDraws, negligible));
  // b / upper end has the mean 1/2 when b is uniform over [0, upper end].
  ASSERT_GT(backoffsWithRange, 0);
  EXPECT_NEAR(backoffFractionSum / backoffsWithRange, 0.5,
              traceRuns::meanMargin(backoffsWithRange, negligible));
}

// A bad file fails at the first backoff draw, which a run that succeeds in slot 1 never makes
// (chance 6/64): such a run ends with status 0 and a valid trace, and the case runs again, up
// to maxRuns times (every run succeeding in slot 1: chance below 1e-10).
constexpr int maxRuns = 10;

class BackoffTrace6BadFile : public testing::TestWithParam<traceRuns::badFileCase> {};

TEST_P(BackoffTrace6BadFile, StopsWithAMessageAndKeepsTheTrace) {
  const traceRuns::badFileCase& bad = GetParam();
  for (int i = 0; i < maxRuns; ++i) {
    harness::scratchDirectory directory;
    if (bad.content != nullptr) directory.write(harness::randomNumberFile, bad.content);
    harness::runResult run = harness::runIn(directory, program);
    if (run.exitStatus == 0) {
      traceCheck::checkResult check =
          traceCheck::checkTrace(run.out, bad.validNumbers, backoffTrace6, traceEnd::byItsRules);
      ASSERT_EQ(check.fault, "");
      ASSERT_TRUE(check.endedBySuccess && check.numbersRead == 0) << run.out;
      EXPECT_EQ(run.err, "");
      continue;
    }
    traceRuns::expectStopAtBadWord(run, bad, backoffTrace6, programName);
    return;
  }
  FAIL() << "no run reached a backoff draw";
}

INSTANTIATE_TEST_SUITE_P(Cases, BackoffTrace6BadFile, testing::ValuesIn(traceRuns::badFileCases()),
                         [](const testing::TestParamInfo<traceRuns::badFileCase>& info) {
                           return info.param.name;
                         });

}  // namespace
