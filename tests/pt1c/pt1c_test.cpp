// Golden tests of pt1c-solver: the real program in a fresh directory, whole outputs compared
// byte for byte with hand-written files of tests/golden/pt1c or with the report built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "expected_trace.h"
#include "run_program.h"

namespace {

using namespace harness;

const std::string program = PT1C_SOLVER;

std::string finalReport(int n, int64_t s, std::string_view time) {
  const std::string asterisks = std::string(52, '*') + "\n";
  return "\n" + asterisks + "Part1c: \n" + asterisks + "Checking time slot: " + std::to_string(s) +
         "\n" + successReport(n, s, time) + "\n";
}

// Numbers that give stations 0 to 3 their first successes in slots 1, 3, 5 and 7, gather all
// five stations in one slot and send station 4 from there, alone, to slot `last`:
//   slot 0: station 0 to slot 1, stations 1 to 4 to slot 2;
//   slot 2: station 1 to slot 3, stations 2 to 4 to slot 4, where station 0 comes back;
//   slot 4: station 2 to slot 5, stations 0, 3 and 4 to slot 6, where station 1 comes back;
//   slot 6: station 3 to slot 7, stations 0, 1 and 4 to slot 8, where station 2 comes back;
//   slots 8 and 9: backoff 0, so the four meet station 3, back from its success, in slot 10;
//   slots 10 to 25: backoff 0, all five collide in every slot;
//   slot 26: with 17 to 23 collisions each, stations 0 to 3 draw 2^31 - 1, which sends them
//   past slot 99999; station 4, at 23 collisions (modulus 2^23), draws last - 27.
std::string numbersForLastFirstSuccessIn(int64_t last) {
  return "0 1 1 1 1  0 1 1 1  1 0 1 1  1 1 0 1  0 0 0 0  0 0 0 0  " + repeated("0", 5 * 16) +
         repeated("2147483647", 4) + std::to_string(last - 27) + "\n";
}

// Standard error holds exactly one line, prefixed with the program's name.
void expectOneMessage(const std::string& err) {
  EXPECT_EQ(err.rfind("pt1c-solver: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(err.ends_with('\n')) << err;
}

TEST(Pt1cSolver, WorkedExampleReportsStationTwoInSlotNine) {
  // After the report slot 10 would be a collision reading a 17th word: a word that is never
  // read is never judged, so the junk after the sixteen numbers changes nothing.
  for (const std::string numbers :
       {"3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3\n", "3 0 1 9 9 0 5 9 6 7 4 2 9 3 1 3 x\n"}) {
    SCOPED_TRACE(numbers);
    auto run = harness::runWithNumbers(program, numbers);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, harness::golden("pt1c/worked_example.out"));
    EXPECT_EQ(run.err, "");
  }
}

TEST(Pt1cSolver, SecondSuccessesDoNotCountTowardsTheFive) {
  // Station 0 succeeds in slots 1, 4 and 7 (three slots apart); stations 1, 2 and 3 first
  // succeed in slots 3, 5 and 9, and station 4, the fifth, in slot 11. Counting station 0's
  // later successes would report it in slot 7. The draws of stations 1 (slot 6) and 0
  // (slot 10) read 3 with modulus 2, after their successes set the collision count back to 0.
  auto run = harness::runWithNumbers(program, "0 1 1 1 1  0 2 3 3  3 2 4  3 1  3 2\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, harness::golden("pt1c/second_successes.out"));
  EXPECT_EQ(run.err, "");
}

struct reportSlotCase {
  int64_t slot;
  std::string time;
};

void PrintTo(const reportSlotCase& c, std::ostream* out) {
  *out << "slot " << c.slot << " prints " << c.time;
}

class Pt1cReportTime : public testing::TestWithParam<reportSlotCase> {};

TEST_P(Pt1cReportTime, PrintsTheSlotTimeWithSixSignificantDigits) {
  auto run = harness::runWithNumbers(program, numbersForLastFirstSuccessIn(GetParam().slot));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, finalReport(4, GetParam().slot, GetParam().time));
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Pt1cSolver, Pt1cReportTime,
                         testing::Values(reportSlotCase{27, "1382.4"},
                                         reportSlotCase{30, "1536"},  // whole: no point
                                         reportSlotCase{1000, "51200"},
                                         reportSlotCase{19531, "999987"},       // 999987.2
                                         reportSlotCase{19532, "1.00004e+06"},  // 1000038.4
                                         reportSlotCase{50000, "2.56e+06"},
                                         reportSlotCase{99999, "5.11995e+06"}),  // last slot
                         [](const testing::TestParamInfo<reportSlotCase>& info) {
                           return "Slot" + std::to_string(info.param.slot);
                         });

TEST(Pt1cSolver, FifthFirstSuccessPastTheLastSlotIsNeverReported) {
  // Station 4 is sent to slot 100000, which the run never examines.
  auto run = harness::runWithNumbers(program, numbersForLastFirstSuccessIn(100000));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(Pt1cSolver, StationsThatNeverPartRunSilentlyThroughAllSlots) {
  // Every backoff is 0: the five collide in every slot up to 99999 and no one transmits.
  auto run = harness::runWithNumbers(program, "0\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  expectOneMessage(run.err);  // the warning that the file has run out
}

TEST(Pt1cSolver, MissingFileIsAnError) {
  harness::scratchDirectory empty;
  auto run = harness::runIn(empty, program);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pt1c-solver: cannot open Lumaro_part1_rn.txt: No such file or directory\n");
}

TEST(Pt1cSolver, EmptyOrInvalidFileIsAnError) {
  for (const std::string numbers : {"", " \n", "3 0 x 9 9", "3 0 -1 9 9"}) {
    SCOPED_TRACE("file: \"" + numbers + "\"");
    auto run = harness::runWithNumbers(program, numbers);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    expectOneMessage(run.err);
  }
}

}  // namespace
