// backoff-trace5 on real runs, each stopped from outside: every trace obeys the rules up to its
// last line, which is a whole line; stations scheduled far beyond 10000 slots ahead come back
// exactly; every way of stopping leaves whole lines and nothing on standard error.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "run_program.h"
#include "trace_checker.h"
#include "trace_runs.h"

namespace {

using traceCheck::backoffTrace5;
using traceCheck::traceEnd;
using traceRuns::negligible;

const std::string program = BACKOFF_TRACE5;
const std::string programName = "backoff-trace5";

// Enough for the zero file to take collision counts far past 31 (about 170 slots).
constexpr std::size_t shortRunBytes = std::size_t{64} * 1024;

// A station that succeeds in slot 1 and comes back in slot 2 needs exactly one of the five
// first-slot draws to give slot 1 (chance 5/32); 21 runs of each of six files make it appear
// with all but a chance of (27/32)^126 < 1e-9.
constexpr int runsPerFile = 21;

harness::runResult runAndClosePipe(const traceRuns::numberFile& file, std::size_t bytes) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, traceRuns::fileText(file.numbers));
  return harness::runUntilStopped(directory, program, {harness::stopWay::closePipe, bytes, false});
}

std::vector<traceRuns::numberFile> trace5Files() {
  std::vector<traceRuns::numberFile> files = traceRuns::sampleFiles();
  // Collision counts beyond 31 with upper ends far from 0: backoffs of up to 2^31 - 1 slots.
  traceRuns::numberFile zerosThenLarge{"zeros, then large numbers", std::vector<int32_t>(200, 0)};
  for (int32_t i = 0; i < 1000; ++i) zerosThenLarge.numbers.push_back(2147483646 - 7919 * i);
  files.push_back(zerosThenLarge);
  return files;
}

TEST(BackoffTrace5, EveryRunObeysTheRulesAndTheDrawsAreFair) {
  bool slotOneSuccessReturned = false;
  int64_t firstSlotDraws = 0;
  int64_t firstSlotTwos = 0;
  int64_t backoffsWithRange = 0;
  double backoffFractionSum = 0;
  for (const traceRuns::numberFile& file : trace5Files()) {
    for (int i = 0; i < runsPerFile; ++i) {
      harness::runResult run = runAndClosePipe(file, shortRunBytes);
      EXPECT_EQ(run.termSignal, SIGPIPE) << file.name << "\n" << run.err;
      EXPECT_GE(run.out.size(), shortRunBytes) << file.name;
      traceCheck::checkResult check =
          traceRuns::expectValidRun(run, file, backoffTrace5, traceEnd::stoppedEarly, programName);
      if (!check.fault.empty()) return;
      slotOneSuccessReturned = slotOneSuccessReturned || check.slotOneSuccessReturned;
      firstSlotDraws += check.firstSlotDraws;
      for (int64_t twos : check.firstSlotTwos) firstSlotTwos += twos;
      backoffsWithRange += check.backoffsWithRange;
      backoffFractionSum += check.backoffFractionSum;
    }
  }
  EXPECT_TRUE(slotOneSuccessReturned);
  EXPECT_NEAR(static_cast<double>(firstSlotTwos) / firstSlotDraws, 0.5,
              traceRuns::meanMargin(firstSlotDraws, negligible));
  ASSERT_GT(backoffsWithRange, 0);
  EXPECT_NEAR(backoffFractionSum / backoffsWithRange, 0.5,
              traceRuns::meanMargin(backoffsWithRange, negligible));
}

// 80 zeros keep the five stations together until every collision count is at least 17 (the
// zeros run out in slot 17 or 18); from then on each upper end is 30000 itself, below 2^17 - 1.
// A station then moves up to 30001 slots on, more than 10000 with chance 2/3, and the run is
// followed to slot 30019, where the last of them can land, and somewhat beyond.
constexpr int32_t farUpperEnd = 30000;
constexpr int64_t lastLandingSlot = 18 + 1 + farUpperEnd;
constexpr std::size_t farRunBytes = 4'600'000;
constexpr int64_t farJump = 10000;

// No station of a run jumping more than 10000 slots has the chance (10001/30001)^5 < 0.005;
// for all of maxFarRuns runs, below 1e-11.
constexpr int maxFarRuns = 5;

TEST(BackoffTrace5, StationsScheduledFarAheadComeBackExactly) {
  traceRuns::numberFile file{"80 zeros, then 30000", std::vector<int32_t>(80, 0)};
  file.numbers.resize(2000, farUpperEnd);
  for (int i = 0; i < maxFarRuns; ++i) {
    harness::runResult run = runAndClosePipe(file, farRunBytes);
    EXPECT_EQ(run.termSignal, SIGPIPE) << run.err;
    traceCheck::checkResult check =
        traceRuns::expectValidRun(run, file, backoffTrace5, traceEnd::stoppedEarly, programName);
    ASSERT_EQ(check.fault, "");
    ASSERT_GT(check.lastSlotClosed, lastLandingSlot);
    if (check.farthestReachedJump > farJump) return;
  }
  FAIL() << "no station jumped more than " << farJump << " slots in " << maxFarRuns << " runs";
}

// Each way of stopping the run leaves the reader whole lines, up to an end-of-line of the
// trace, and nothing on standard error.
struct stopCase {
  const char* name;
  harness::stopWay way;
  bool sigpipeIgnored;
  int termSignal;  // the signal that ends the program, or 0
  int exitStatus;  // when no signal ends it
};

void PrintTo(const stopCase& stop, std::ostream* out) { *out << stop.name; }

class BackoffTrace5Stop : public testing::TestWithParam<stopCase> {};

TEST_P(BackoffTrace5Stop, LeavesWholeLinesAndNoMessage) {
  const stopCase& stop = GetParam();
  // Small numbers: the stations soon succeed for good and the trace runs on through empty
  // slots, whose no-attempt line and closer go out in one write.
  const traceRuns::numberFile file = traceRuns::sampleFiles()[1];
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, traceRuns::fileText(file.numbers));
  harness::runResult run =
      harness::runUntilStopped(directory, program, {stop.way, 1'000'000, stop.sigpipeIgnored});
  EXPECT_EQ(run.termSignal, stop.termSignal);
  if (stop.termSignal == 0) {
    EXPECT_EQ(run.exitStatus, stop.exitStatus);
  }
  EXPECT_EQ(run.err, "");
  traceCheck::checkResult check =
      traceCheck::checkTrace(run.out, file.numbers, backoffTrace5, traceEnd::stoppedEarly);
  EXPECT_EQ(check.fault, "");
  EXPECT_GE(run.out.size(), 1'000'000u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BackoffTrace5Stop,
    testing::Values(stopCase{"ClosedPipe", harness::stopWay::closePipe, false, SIGPIPE, 0},
                    stopCase{"ClosedPipeWithSigpipeIgnored", harness::stopWay::closePipe, true, 0,
                             1},
                    stopCase{"Sigterm", harness::stopWay::sigterm, false, SIGTERM, 0},
                    stopCase{"Sigint", harness::stopWay::sigint, false, SIGINT, 0}),
    [](const testing::TestParamInfo<stopCase>& info) { return info.param.name; });

// A run whose file breaks always reaches the bad word: even after a success in slot 1 all
// five stations back off in slot 2.
class BackoffTrace5BadFile : public testing::TestWithParam<traceRuns::badFileCase> {};

TEST_P(BackoffTrace5BadFile, StopsWithAMessageAndKeepsTheTrace) {
  const traceRuns::badFileCase& bad = GetParam();
  harness::scratchDirectory directory;
  if (bad.content != nullptr) directory.write(harness::randomNumberFile, bad.content);
  // A program that ran on past the bad word is cut off by the reader.
  harness::runResult run =
      harness::runUntilStopped(directory, program, {harness::stopWay::closePipe, 1'000'000, false});
  traceRuns::expectStopAtBadWord(run, bad, backoffTrace5, programName);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackoffTrace5BadFile, testing::ValuesIn(traceRuns::badFileCases()),
                         [](const testing::TestParamInfo<traceRuns::badFileCase>& info) {
                           return info.param.name;
                         });

}  // namespace
